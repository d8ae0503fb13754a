// Wrapper of the list view control. A row's WM_DRAWITEM, sent to the parent, comes back to the
// object's DrawItem.
#pragma once

#include "commctrl/CommCtrl.h"
#include "mfc/CWnd.h"

class CHeaderCtrl;

class CListCtrl : public CWnd {
  public:
    CListCtrl() = default;
    ~CListCtrl() override;

    // Items.
    int InsertItem(const LVITEM* item);
    int InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int image,
                   LPARAM lParam);
    int InsertItem(int index, LPCTSTR text);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    CString GetItemText(int index, int subItem) const;
    // Copies at most length - 1 characters; returns the number copied.
    int GetItemText(int index, int subItem, LPTSTR buffer, int length) const;
    DWORD_PTR GetItemData(int index) const;
    // Sets the item data alone (LVIF_PARAM).
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    int GetNextItem(int start, UINT flags) const;

    // Rectangles: code LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int area, RECT& rect) const;

    // Columns.
    int InsertColumn(int index, const LVCOLUMN* column);
    // width -1 and subItem -1 leave those fields out.
    int InsertColumn(int index, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL GetColumn(int index, LVCOLUMN* column) const;
    BOOL SetColumnWidth(int index, int width);
    // NULL when the list has no header window.
    CHeaderCtrl* GetHeaderCtrl() const;

    // Style, images, order.
    // Sets the whole extended style (mask 0); returns the previous one.
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    HIMAGELIST GetImageList(int which) const;
    HIMAGELIST SetImageList(HIMAGELIST list, int which);
    // LVM_SORTITEMS with wParam data and lParam compare.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

    // Called for each row of an owner-drawn list.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

  protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
