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

// A combo box's state, owned by its window; one handler per message.
class ComboBox final : public WindowExtra {
  public:
    ComboBox(HWND hwnd, int droppedHeight) : m_hwnd(hwnd), m_droppedHeight(droppedHeight) {}
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static ComboBox* From(HWND hwnd);

    std::vector<std::u16string> Texts() const;
    int DroppedHeight() const { return m_droppedHeight; }
    bool AcceptsEditText(std::u16string_view text) const;
    bool EditAsUser(std::u16string_view text);
    void SelectAsUser(int index);
    void DropDownAsUser(bool dropped) { SetDropped(dropped); }

  private:
    struct Item {
        std::u16string text;
        LPARAM data = 0;
    };

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    int OnAddString(std::u16string text);
    int OnInsertString(int index, std::u16string text);
    LRESULT OnDeleteString(int index);
    LRESULT OnGetLbText(int index, LPWSTR buffer) const;
    int OnSetCurSel(int index);
    LRESULT OnResetContent();
    int OnFindStringExact(int index, std::u16string_view text) const;
    LRESULT OnGetDroppedControlRect(RECT* rect) const;
    LRESULT OnGetEditSel(DWORD* start, DWORD* end) const;
    LRESULT OnSetEditSel(LPARAM lParam);
    LRESULT OnGetDlgCode(const MSG* msg) const;
    void OnSetFocus();
    void OnKillFocus();
    void OnKeyDown(WPARAM key);
    void OnButtonDown(int x);
    void OnPaint();

    bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    const std::u16string& TextAt(int index) const {
        return m_items[static_cast<std::size_t>(index)].text;
    }
    void InsertAt(int at, std::u16string text);
    void SetEditText(std::u16string_view text);
    void SetDropped(bool dropped);
    void Select(int index);
    void TypeChar(char16_t ch);
    void MoveSelection(int delta);

    HWND m_hwnd;
    std::vector<Item> m_items;
    int m_curSel = -1;
    bool m_dropped = false;
    int m_droppedHeight = 0;
    int m_limit = 0;
    DWORD m_selStart = 0;
    DWORD m_selEnd = 0;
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
