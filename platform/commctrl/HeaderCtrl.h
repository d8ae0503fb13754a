// The header control (SysHeader32): caption boxes above the columns of a report list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commctrl/CommCtrl.h"
#include "driver/CoreCalls.h"
#include "user/WindowCore.h"

namespace ce {

// Paint sends NM_CUSTOMDRAW to the parent in this order: CDDS_PREERASE (then the background
// fill unless CDRF_SKIPDEFAULT), CDDS_PREPAINT, and with CDRF_NOTIFYITEMDRAW one
// CDDS_ITEMPREPAINT per caption in display order; rc is the whole header, then each box.
class HeaderCtrl : public WindowExtra {
  public:
    explicit HeaderCtrl(HWND hwnd) : m_hwnd(hwnd) {}
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static HeaderCtrl* From(HWND hwnd);

    int Count() const { return static_cast<int>(m_items.size()); }
    int Width(int item) const { return m_items[static_cast<std::size_t>(item)].cxy; }
    int Format(int item) const { return m_items[static_cast<std::size_t>(item)].fmt; }
    const std::u16string& Text(int item) const {
        return m_items[static_cast<std::size_t>(item)].text;
    }
    const std::vector<int>& Order() const { return m_order; }
    // Left edge of an item in client coordinates, from the display order.
    int ItemLeft(int item) const;
    int TotalWidth() const;
    int IdealHeight() const;

    BOOL UserResizeItem(int item, int cx);
    BOOL UserMoveItem(int from, int to);
    BOOL UserClickItem(int item);

  private:
    struct Item {
        std::u16string text;
        int fmt = HDF_LEFT | HDF_STRING;
        int cxy = 0;
        LPARAM lParam = 0;
        int image = 0;
        // The fields an HDITEMW's mask names.
        void Take(const HDITEMW& source);
    };
    enum class Mode { None, Pressed, Dragging, Tracking };

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(UINT code, int item, HDITEMW* pitem = nullptr, int button = 0);
    LRESULT NotifyCustomDraw(DWORD stage, HDC hdc, const RECT& rc, DWORD_PTR item, UINT itemState,
                             LPARAM itemParam);
    int OnInsertItem(int index, const HDITEMW* item);
    BOOL OnDeleteItem(int index);
    BOOL OnGetItem(int index, HDITEMW* item) const;
    BOOL OnSetItem(int index, const HDITEMW* item, bool notify);
    BOOL OnGetOrderArray(int count, int* order) const;
    BOOL OnSetOrderArray(int count, const int* order);
    BOOL GetItemRect(int index, RECT* rect) const;
    void OnPaint();
    void DrawItemDefault(HDC hdc, int item, const RECT& box, bool pressed);
    void OnButtonDown(int x, int y, bool doubleClick);
    void OnMouseMove(int x);
    void OnButtonUp(int x, int y);
    void EndMode();
    bool Click(int item);
    int ItemAt(int x) const;
    int DividerAt(int x) const;
    int DropPosition(int x) const;
    bool BeginTrack(int item);
    void Track(int cx, bool live);
    void EndTrack(bool commit);
    void Changed(HeaderChange kind, int item);
    HFONT Font() const;

    HWND m_hwnd;
    std::vector<Item> m_items;
    std::vector<int> m_order; // display position -> item index
    HFONT m_font = nullptr;
    mutable int m_height = 0; // 0: measure again
    Mode m_mode = Mode::None;
    int m_modeItem = -1;
    int m_downX = 0;
    int m_trackOffset = 0; // pointer x minus the tracked item's right edge at the press
    int m_trackWidth = 0;
};

} // namespace ce
