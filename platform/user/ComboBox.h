// The COMBOBOX class: an edit field with a drop-down list (its peer's calls: driver/CoreCalls.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/CoreCalls.h"
#include "user/WindowCore.h"

namespace ce {

// A combo box's state, owned by its window; one handler per message.
class ComboBox final : public WindowExtra {
  public:
    ComboBox(HWND hwnd, int droppedHeight) : m_hwnd(hwnd), m_droppedHeight(droppedHeight) {}
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Callers test the result for null, and look it up again after notifying the parent, because
    // the object goes away with its window.
    static ComboBox* From(HWND hwnd);

    std::vector<std::u16string> Texts() const;
    int DroppedHeight() const { return m_droppedHeight; }
    bool AcceptsEditText(std::u16string_view text) const;
    // Returns false and changes nothing if the text is too long or too wide; otherwise stores it
    // and tells the parent.
    bool UserEdit(std::u16string_view text);
    void UserSelect(int index);
    void UserDropDown(bool dropped) { SetDropped(dropped); }

  private:
    struct Item {
        std::u16string text;
        // The program's own value, set by CB_SETITEMDATA; it moves with the item when others are
        // inserted or deleted.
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
    // Does no range check, so test with ValidIndex first. The reference lasts only until m_items
    // changes.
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
    // -1 for no selection; inserts and deletes adjust it so that it keeps naming the same item.
    int m_curSel = -1;
    bool m_dropped = false;
    // Height with the list open, taken at creation.
    int m_droppedHeight = 0;
    int m_limit = 0;
    // Both ends are UTF-16 positions in the window's text. The start may be greater than the end,
    // so TypeChar orders them before use.
    DWORD m_selStart = 0;
    DWORD m_selEnd = 0;
};

} // namespace ce
