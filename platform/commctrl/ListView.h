// The list view control (SysListView32) in report view.
#pragma once

#include "commctrl/CommCtrl.h"
#include "commctrl/ListItemStore.h"
#include "driver/CoreCalls.h"
#include "user/WindowCore.h"

namespace ce {

class HeaderCtrl;

class ListView final : public WindowExtra {
  public:
    explicit ListView(HWND hwnd) : m_hwnd(hwnd) {}
    ~ListView() override;
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static ListView* From(HWND hwnd);

    const ListItemStore& Items() const { return m_items; }
    ListViewLayout Layout();
    void SetTopIndex(int top);
    // The full text of the cell at a client point when the cell clips it; false otherwise.
    bool LabelTip(POINT point, std::u16string* text, RECT* cell);
    // Called by the header as it goes.
    void HeaderDestroyed(HWND header);

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnCreate();
    LRESULT OnNotifyFromHeader(NMHDR* hdr);

    // Items.
    int OnInsertItem(const LVITEMW* item);
    BOOL OnDeleteItem(int index);
    BOOL OnDeleteAllItems();
    BOOL OnGetItem(LVITEMW* item) const;
    BOOL OnSetItem(const LVITEMW* item);
    int OnGetItemText(int index, LVITEMW* item) const;
    BOOL OnSetItemText(int index, const LVITEMW* item);
    BOOL OnSetItemState(int index, const LVITEMW* item);
    int OnGetNextItem(int start, UINT flags) const;
    int SelectedCount() const;
    BOOL OnSortItems(LPARAM sortArg, PFNLVCOMPARE compare);
    // Changes a row's state with LVN_ITEMCHANGING/LVN_ITEMCHANGED; false when vetoed.
    bool ChangeState(int index, UINT state, UINT mask);
    bool ChangeItem(int index, UINT changed, int image, LPARAM lParam, int indent);
    void SelectOnly(int index, bool focus);

    // Columns.
    int ColumnCount() const;
    int OnInsertColumn(int index, const LVCOLUMNW* column);
    BOOL OnGetColumn(int index, LVCOLUMNW* column) const;
    BOOL OnSetColumn(int index, const LVCOLUMNW* column);
    BOOL OnSetColumnWidth(int index, int cx);
    int ColumnWidth(int index) const;
    int ColumnLeft(int index) const;
    int ColumnsWidth() const;
    int AutoWidth(int column, bool useHeader);
    DWORD SetExtendedStyle(DWORD mask, DWORD style);
    void UpdateHeaderStyle();

    // Geometry.
    int RowHeight();
    int ComputeRowHeight();
    int HeaderHeight() const;
    RECT ClientRectNow() const;
    RECT RowsArea();
    int CountPerPage();
    // CountPerPage is never more: the rows area lies within the client area.
    int PageRowsAtMost();
    int MaxTop();
    // The rows are taller than the rows area as laid out now.
    bool NeedsScrollBar();
    int MaxScrollX();
    int ScrollLine();
    // Which scroll bars the rows and columns need; each bar narrows what the other sees.
    void UpdateScrollBars();
    BOOL GetItemRect(int index, int code, RECT* rect);
    BOOL GetSubItemRect(int index, int subItem, int code, RECT* rect);
    RECT RowBounds(int index);
    int HitTest(LVHITTESTINFO* info, bool subItems);
    void Relayout();
    BOOL EnsureVisible(int index, bool partialOk);
    BOOL Scroll(int dx, int dy);
    void ScrollTo(int top);
    void ScrollXTo(int x);
    void OnVScroll(UINT code, int position);
    void OnHScroll(UINT code, int position);
    void OnWheel(int delta, bool horizontal);
    BOOL OnGetOrigin(POINT* origin);
    void ColumnsChanged(int column);

    // Painting and input.
    void OnPaint();
    void DrawRow(HDC hdc, int index, bool focused);
    void OwnerDrawRow(HDC hdc, int index);
    void OnButtonDown(LPARAM lParam, bool doubleClick);
    void OnRightButton(LPARAM lParam, bool down);
    void OnKeyDown(UINT key);
    void InvalidateRow(int index);
    void InvalidateFrom(int index);
    void InvalidateAll();
    void Changed(ListChange kind, int item);
    void ScrollChanged();

    // Notifications to the parent.
    LRESULT Notify(NMHDR& hdr, UINT code);
    LRESULT NotifyListView(UINT code, int item, int subItem = 0, UINT newState = 0,
                           UINT oldState = 0, UINT changed = 0, LPARAM lParam = 0);
    LRESULT NotifyActivate(UINT code, int item, int subItem, POINT pt);

    HFONT Font() const;
    LOGFONTW FontDescription() const;
    bool HasFocus() const;
    DWORD Style() const;
    HeaderCtrl* Header() const;

    HWND m_hwnd;
    HWND m_header = nullptr;
    HeaderCtrl* m_headerCtrl = nullptr;
    DWORD m_style = 0;
    RECT m_client{};
    RECT m_headerPlace{0, 0, -1, -1}; // where Relayout last put the header
    ListItemStore m_items;
    DWORD m_exStyle = 0;
    HFONT m_font = nullptr;
    HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
    COLORREF m_bkColor;
    bool m_bkColorSet = false;
    int m_rowHeight = 0; // 0: measure again
    bool m_measuredOwnerDraw = false;
    int m_top = 0;
    bool m_vscroll = false;
    bool m_hscroll = false;
    int m_scrollX = 0;
    int m_wheelX = 0; // part of a horizontal wheel step not yet scrolled, in 1/120 steps
    bool m_redraw = true;
    bool m_sorting = false;
    int m_anchor = -1;
    bool m_rightDown = false;
};

} // namespace ce
