// The COMBOBOX class: an edit field with a drop-down list, and what its peer calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "user/WindowCore.h"

namespace ce {

// What changed, in the wParam of PeerChange::Content; lParam is the item index.
constexpr WPARAM CBCONTENT_INSERT = 1;
constexpr WPARAM CBCONTENT_DELETE = 2;
constexpr WPARAM CBCONTENT_RESET = 3;
constexpr WPARAM CBCONTENT_SELECT = 4;
constexpr WPARAM CBCONTENT_DROPPED = 5; // lParam: dropped or not
constexpr WPARAM CBCONTENT_EDITSEL = 6; // lParam: MAKELPARAM(start, end)

struct ComboItem {
    std::u16string text;
    LPARAM data = 0;
};

struct ComboState : WindowExtra {
    std::vector<ComboItem> items;
    int curSel = -1;
    bool dropped = false;
    int droppedHeight = 0;
    int limit = 0;
    DWORD selStart = 0;
    DWORD selEnd = 0;
};

// The list's texts in order.
std::vector<std::u16string> ComboItems(HWND hwnd);
// The rectangle the edit field's text lies in, client coordinates.
RECT ComboEditRect(HWND hwnd);
// The drop-down button, client coordinates.
RECT ComboButtonRect(HWND hwnd);
// Height of the list when dropped, below the edit field.
int ComboDroppedHeight(HWND hwnd);
// Whether the edit field takes this text: within the text limit, and unless the combo box has
// CBS_AUTOHSCROLL, no wider in its font than the edit field.
bool ComboAcceptsEditText(HWND hwnd, std::u16string_view text);
// The user edited the field: the core takes the text (the peer already shows it) and tells
// the parent CBN_EDITUPDATE and CBN_EDITCHANGE. False, with nothing changed, for a text the
// field does not take.
bool ComboUserEdit(HWND hwnd, std::u16string_view text);
// The user chose an item of the list: CBN_SELCHANGE, the edit text, and the list closes.
void ComboUserSelect(HWND hwnd, int index);
// The user opened or closed the list: CBN_DROPDOWN or CBN_CLOSEUP.
void ComboUserDropDown(HWND hwnd, bool dropped);

} // namespace ce
