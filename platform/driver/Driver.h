// The one interface through which the core reaches a driver (Qt, or the null driver).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/DriverTypes.h"
#include "kernel/WinDef.h"

namespace ce {

// What changed in a window, for its peer.
enum class PeerChange {
    Geometry, // position or size
    Visible,  // shown or hidden
    Enabled,  // enabled or disabled
    Text,     // window text
    Style,    // style or extended style
    ZOrder,   // raised to the top of its siblings
    Focus,    // the core moved the keyboard focus here
    Content,  // control data: combo list, list items, header items (wParam: kind, lParam: index)
    Scroll,   // scroll position or range
    Activate, // became the active top-level window
    Font,     // WM_SETFONT gave the window another font
};

// What a list view tells its peer through Changed(PeerChange::Content, kind, item). Scroll
// changes come as Changed(PeerChange::Scroll, top index, row count). Neither is sent while
// WM_SETREDRAW has turned drawing off; turning it on sends Reset.
enum class ListChange : WPARAM {
    Inserted = 1, // item: the new row; rows after it moved down
    Deleted = 2,  // item: the removed row; rows after it moved up
    Changed = 3,  // item: its text, state, image or data changed
    Reset = 4,    // everything changed (deleted all, sorted, redraw turned back on)
    Columns = 5,  // column count, widths or order
};
// wParam of Changed(PeerChange::Style) when the extended list-view style changed.
constexpr WPARAM kExtendedListStyle = 2;

// What a header tells its peer through Changed(PeerChange::Content, kind, item).
enum class HeaderChange : WPARAM { Items = 1, Item = 2, Order = 3 };

// What a combo box tells its peer through Changed(PeerChange::Content, kind, lParam); lParam is
// the item index unless said otherwise.
constexpr WPARAM CBCONTENT_INSERT = 1;
constexpr WPARAM CBCONTENT_DELETE = 2;
constexpr WPARAM CBCONTENT_RESET = 3;
constexpr WPARAM CBCONTENT_SELECT = 4;
constexpr WPARAM CBCONTENT_DROPPED = 5; // lParam: dropped or not
constexpr WPARAM CBCONTENT_EDITSEL = 6; // lParam: MAKELPARAM(start, end)

class IWindowPeer {
  public:
    virtual ~IWindowPeer() = default;
    virtual void Changed(PeerChange what, WPARAM wParam, LPARAM lParam) = 0;
    // Schedule a repaint of a client rectangle (NULL: all of it).
    virtual void Invalidate(const RECT* rect) = 0;
    // Paint now what is pending.
    virtual void Update() = 0;
    // Text the input panel types while this window has the focus: erase characters before the
    // caret are taken back, commit goes in as typed text does, and preedit (empty for none)
    // shows at the caret as the syllable being composed, not yet part of the window's text.
    virtual void InputText(int erase, std::u16string_view commit, std::u16string_view preedit) = 0;
};

struct PenInfo {
    int style;
    int width;
    COLORREF color;
};

// Where a DC draws. Coordinates are in the DC's window client space; clip rectangles are
// already applied by the core through SetClip. Rectangles exclude their right and bottom
// edges. GDI sends SetClip only when the clip changes.
class IPaintSurface {
  public:
    virtual ~IPaintSurface() = default;
    virtual void SetClip(const RECT* rect) = 0;
    virtual void FillRect(const RECT& rect, COLORREF color) = 0;
    // pen NULL: no outline; brush NULL: interior not filled. The outline lies inside rect
    // (pen width pixels on each edge); the brush fills what is inside the outline.
    virtual void Rectangle(const RECT& rect, const PenInfo* pen, const COLORREF* brush) = 0;
    virtual void Line(POINT from, POINT to, const PenInfo& pen) = 0;
    // One line of text: GDI has already broken text into lines (DT_WORDBREAK and line
    // breaks) and never passes DT_CALCRECT. DT_VCENTER and DT_BOTTOM count only with
    // DT_SINGLELINE; without DT_NOCLIP the text is clipped to rect; without DT_NOPREFIX "&x"
    // shows x underlined and "&&" one ampersand; DT_EXPANDTABS: tab stops every 8 average
    // character widths. OPAQUE fills the text's background with bkColor.
    virtual void DrawText(const RECT& rect, std::u16string_view text, UINT format,
                          const LOGFONTW& font, COLORREF color, int bkMode, COLORREF bkColor) = 0;
    virtual void DrawFocusRect(const RECT& rect) = 0;
    // cx * cy 0x00BBGGRR pixels, top row first; pixels equal to transparent are skipped when
    // style has ILD_TRANSPARENT. Image lists have already blended and masked them.
    virtual void DrawPixels(int x, int y, int cx, int cy, const COLORREF* pixels,
                            COLORREF transparent, UINT style) = 0;
};

struct FontMetrics {
    int height;
    int ascent;
    int descent;
    int internalLeading;
    int externalLeading;
    int aveCharWidth;
    int maxCharWidth;
};

enum class CursorKind { Arrow, Wait };

// One line of a popup menu.
struct MenuEntry {
    UINT id;
    std::u16string text;
    bool separator;
    bool enabled;
};

class IDriver {
  public:
    virtual ~IDriver() = default;
    virtual std::unique_ptr<IWindowPeer> CreatePeer(HWND hwnd) = 0;
    virtual FontMetrics GetFontMetrics(const LOGFONTW& font) = 0;
    virtual SIZE MeasureText(const LOGFONTW& font, std::u16string_view text) = 0;
    // Wait for native input and deliver it as messages; false when none will ever come.
    virtual bool WaitForEvents() = 0;
    // A message was posted: make WaitForEvents return soon.
    virtual void Wake() = 0;
    virtual int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                           UINT type) = 0;
    virtual void SetCursor(CursorKind cursor) = 0;

    // Like WaitForEvents, but false once the milliseconds have passed with nothing delivered.
    virtual bool WaitForEventsFor(DWORD) { return false; }
    // Whether the stylus (the left mouse button) is down now, whatever the queue holds.
    virtual bool PointerDown() { return false; }
    // The tap-and-hold feedback: the first lit of total dots of a ring around a screen point;
    // lit 0 takes the ring down.
    virtual void ShowHoldRing(POINT, int, int) {}
    // Shows a popup menu with its top-left corner at a screen point and waits until it
    // closes: the id of the entry chosen, 0 when it was dismissed.
    virtual UINT TrackPopupMenu(HWND, POINT, const std::vector<MenuEntry>&) { return 0; }
    // The desktop's clipboard, as text; a driver without one keeps nothing. GetClipboardText
    // is false when the clipboard holds no text.
    virtual void EmptyClipboard() {}
    virtual void SetClipboardText(std::u16string_view) {}
    virtual bool GetClipboardText(std::u16string*) { return false; }
};

IDriver& Driver();
// Installs a driver (NULL: back to the default).
void SetDriver(IDriver* driver);
// The driver that serves while none is installed; the null driver makes itself the default.
void SetDefaultDriver(IDriver* driver);

} // namespace ce
