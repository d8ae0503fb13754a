// What a driver calls back into the core, the mirror of IWindowPeer. Every call is named
// <Control><Verb><What>: Control is the window class it serves (Window, ListView, Header,
// Combo, Sip, Shell); Get and Is read the core's state and send nothing; User does in the core
// what the user has just done in the peer, with every message that act sends. Declared here,
// below the layers that implement them (user/, commctrl/, shell/), so a driver needs no
// control's header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/WinDef.h"

namespace ce {

// Windows (user/)

// The name a screen reader gives a control that has no text of its own: the text of the
// nearest STATIC before it among its siblings, without its "&" marks (empty for none).
std::u16string WindowGetLabel(HWND control);

// List view (commctrl/)

struct ListViewLayout {
    int itemCount;
    int rowHeight;
    int headerHeight; // 0 without a visible header
    int topIndex;     // first row shown
    int countPerPage; // rows that fit fully
    bool vscroll;     // rows exceed the page: a vertical scroll bar takes SM_CXVSCROLL
    bool hscroll;     // columns exceed the width: a horizontal scroll bar takes SM_CYHSCROLL
    int scrollX;      // pixels the rows and the header are scrolled to the left
    int columnsWidth; // all columns side by side
    int scrollLine;   // pixels of one SB_LINELEFT / SB_LINERIGHT
    RECT rowsArea;    // client part that shows rows (below the header, beside the bars)
};

// FALSE for a window that is not a list view.
BOOL ListViewGetLayout(HWND list, ListViewLayout* layout);
// Text of a row's sub-item; empty for rows or sub-items that do not exist.
std::u16string_view ListViewGetText(HWND list, int item, int subItem);
// The label tip at a client point: the full text of the cell there, without the data's blanks
// at its ends, and the cell's rectangle, when the cell is too narrow for the text (a desktop
// list shows it in a tooltip, as with LVS_EX_LABELTIP). False over a cell the text fits in.
bool ListViewGetLabelTip(HWND list, POINT point, std::u16string* text, RECT* cell);
// The user dragged the vertical scroll bar: the first row shown becomes top (clamped). A drag
// sends nothing to the parent.
void ListViewUserScrollTo(HWND list, int top);

// Header (commctrl/)

// The user dragged caption `item`'s divider to width cx: HDN_BEGINTRACK, HDN_TRACK,
// HDN_ENDTRACK, then HDN_ITEMCHANGING and HDN_ITEMCHANGED to the parent. FALSE when vetoed or
// out of range.
BOOL HeaderUserResizeItem(HWND header, int item, int cx);
// The user dragged the caption at display position `from` to display position `to`:
// HDN_BEGINDRAG, then HDN_ENDDRAG carrying the new order. FALSE when vetoed.
BOOL HeaderUserMoveItem(HWND header, int from, int to);
// The user tapped caption `item`: HDN_ITEMCLICK to the parent when the header has HDS_BUTTONS.
// FALSE when there is no click (out of range, no HDS_BUTTONS, the stylus busy).
BOOL HeaderUserClickItem(HWND header, int item);

// Combo box (user/)

// The list's texts in order.
std::vector<std::u16string> ComboGetItems(HWND combo);
// The rectangle the edit field's text lies in, client coordinates.
RECT ComboGetEditRect(HWND combo);
// The drop-down button, client coordinates.
RECT ComboGetButtonRect(HWND combo);
// Height of the list when dropped, below the edit field.
int ComboGetDroppedHeight(HWND combo);
// Whether the edit field takes this text: within the text limit, and unless the combo box has
// CBS_AUTOHSCROLL, no wider in its font than the edit field.
bool ComboIsEditTextAllowed(HWND combo, std::u16string_view text);
// The user edited the field: the core takes the text (the peer already shows it) and tells
// the parent CBN_EDITUPDATE and CBN_EDITCHANGE. False, with nothing changed, for a text the
// field does not take.
bool ComboUserEdit(HWND combo, std::u16string_view text);
// The user chose an item of the list: CBN_SELCHANGE, the edit text, and the list closes.
void ComboUserSelect(HWND combo, int index);
// The user opened or closed the list: CBN_DROPDOWN or CBN_CLOSEUP.
void ComboUserDropDown(HWND combo, bool dropped);

// Input panel (shell/)

// A key of the input panel as it shows now: its label, the name a screen reader gives it, its
// rectangle in the panel's client coordinates, and whether it shows pressed (the stylus on
// it, or shift held for the next letter).
struct SipKey {
    std::u16string label;
    std::u16string name;
    RECT rect;
    bool pressed;
};
// The input panel's window (NULL before the shell is there).
HWND SipGetWindow();
// Whether a window is the input panel; it answers while the panel is being made, before
// SipGetWindow knows it.
bool SipIsWindow(HWND hwnd);
std::vector<SipKey> SipGetKeys();
// The user pressed a key of the desktop's keyboard or its input method sent text: the syllable
// the panel is composing is finished first, in the window it is composed in, and the panel goes
// down and stays down, wherever the focus goes, until the menu bar's button is tapped.
void SipUserDesktopKey();
// The user pressed somewhere but on the panel: the syllable being composed is finished first.
void SipUserTapOutside();

// Shell (shell/)

// The user tapped the caption strip's "ok": WM_COMMAND IDOK posted to the captioned window.
// False when the strip shows no "ok".
bool ShellUserPressDone();
// Whether a window is one of the shell's bars that carry a button: the caption strip ("ok")
// and the menu bar (the input-panel button); it answers while the bar's peer is being made.
bool ShellIsButtonBar(HWND hwnd);
// The button a bar shows now: its name for a screen reader and its rectangle in the bar's
// client coordinates. False while the bar shows no button.
bool ShellGetBarButton(HWND bar, std::u16string* name, RECT* rect);

} // namespace ce
