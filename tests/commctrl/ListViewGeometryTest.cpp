/*
 * Checks where a report list view places its header, rows, cells and image boxes, and how it maps
 * points and scroll commands back to rows. SetUp builds a list of three rows, and the tests change
 * widths, order, images, styles or the number of rows by messages, then read the rectangles back.
 * Notifications are compared through Events(), and ListViewGetLayout supplies the internal
 * measurements. Tests that need a creation style destroy that list and make another, which starts
 * without columns or rows. Expected rectangles are in client coordinates of the list, header
 * included.
 */
#include "CommctrlFixture.h"

namespace cctest {
namespace {

// A 240 x 200 report list: header 18 pixels, rows 16 pixels, columns 50 and 150 wide.
class ListViewGeometryTest : public ListViewTest {
  protected:
    void SetUp() override {
        ListViewTest::SetUp();
        MakeList();
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150, LVCFMT_RIGHT);
        for (int i = 0; i < 3; ++i) {
            Insert(i, u"row", i);
        }
        ClearRecords();
    }
    // The image list is destroyed only after the base tear-down, since the list view still refers
    // to it until then.
    void TearDown() override {
        ListViewTest::TearDown();
        if (m_images != nullptr) {
            ImageList_Destroy(m_images);
        }
    }
    HIMAGELIST m_images = nullptr;
};

TEST_F(ListViewGeometryTest, ColumnsLiveInTheHeader) {
    EXPECT_EQ(SendMessageW(m_header, HDM_GETITEMCOUNT, 0, 0), 2);
    char16_t text[8] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    item.pszText = text;
    item.cchTextMax = 8;
    ASSERT_TRUE(SendMessageW(m_header, HDM_GETITEMW, 1, Lp(&item)));
    EXPECT_EQ(std::u16string(text), u"주소");
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(item.cxy, 150);
    EXPECT_FALSE(SendMessageW(m_header, HDM_GETITEMW, 2, Lp(&item)));

    LVCOLUMNW col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    col.pszText = text;
    // The count includes the terminator, so the two-character caption is cut to its first
    // character.
    col.cchTextMax = 2; // one character and the terminator
    ASSERT_TRUE(SendMessageW(m_list, LVM_GETCOLUMNW, 1, Lp(&col)));
    EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(col.cx, 150);
    EXPECT_EQ(std::u16string(text), u"주");
    EXPECT_FALSE(SendMessageW(m_list, LVM_GETCOLUMNW, 2, Lp(&col)));

    EXPECT_TRUE(SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(70, 0)));
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 70);
    // A column that doesn't exist reports width 0.
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 5, 0), 0);
    // The header tells the list view, which is its parent.
    const std::vector<seq::Msg> expected = {
        {WM_NOTIFY, sent | parent, m_list, HDN_ITEMCHANGINGW, m_header, 0, 0},
        {WM_NOTIFY, sent | parent, m_list, HDN_ITEMCHANGEDW, m_header, 0, 0},
    };
    EXPECT_SEQUENCE(Events(), expected);
    // The row spans the sum of the column widths: 70 + 150 = 220, which is less than the client
    // width of 240.
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, 18, 220, 34}));
}

TEST_F(ListViewGeometryTest, AutoSizeFitsTheWidestText) {
    SetText(1, 1, u"abcdefghij"); // 10 characters of 6 pixels
    EXPECT_TRUE(SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
    // The text needs 10 * 6 = 60 pixels, and 12 more are added as padding.
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 60 + 12);
    // The last column with the header rule also fills what is left of the row.
    EXPECT_TRUE(
        SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
    // Column 0 takes 50 of the 240 pixels, which leaves 190. Three rows need no scroll bar, so
    // nothing else is deducted.
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 240 - 50);
}

TEST_F(ListViewGeometryTest, RectanglesFollowTheColumnWidths) {
    struct Case {
        int item;
        int code;
        RECT expected;
    };
    // A row starts at 18 + 16 * item, so item 2 covers 50 to 66. The label is the cell of column
    // 0, while the bounds run across both columns.
    const Case cases[] = {
        {0, LVIR_BOUNDS, {0, 18, 200, 34}}, {2, LVIR_BOUNDS, {0, 50, 200, 66}},
        {0, LVIR_ICON, {0, 18, 0, 34}}, // no small image list: no icon box
        {0, LVIR_LABEL, {0, 18, 50, 34}},   {1, LVIR_LABEL, {0, 34, 50, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemRect(c.item, c.code), c.expected) << static_cast<int>(&c - cases);
    }
    EXPECT_EQ(SubItemRect(1, 1, LVIR_LABEL), (RECT{50, 34, 200, 50}));
    EXPECT_EQ(SubItemRect(1, 1, LVIR_BOUNDS), (RECT{50, 34, 200, 50}));
    // For sub-item 0 the bounds mean the whole row, and LVIR_LABEL is needed to get just its cell.
    // For sub-item 1 the two codes give the same rectangle.
    EXPECT_EQ(SubItemRect(1, 0, LVIR_BOUNDS), (RECT{0, 34, 200, 50}));
    EXPECT_EQ(SubItemRect(1, 0, LVIR_LABEL), (RECT{0, 34, 50, 50}));

    RECT rect{};
    // The messages read their input from the rectangle: left holds the LVIR code, and for
    // LVM_GETSUBITEMRECT top holds the column.
    rect.left = LVIR_BOUNDS;
    // Rows 0 to 2 exist, so 3 is the first index refused.
    EXPECT_FALSE(SendMessageW(m_list, LVM_GETITEMRECT, 3, Lp(&rect)));
    rect.top = 2; // no such column
    EXPECT_FALSE(SendMessageW(m_list, LVM_GETSUBITEMRECT, 0, Lp(&rect)));
}

TEST_F(ListViewGeometryTest, ImagesTakeTheirBoxesLeftOfTheLabel) {
    m_images = ImageList_Create(16, 16, ILC_COLOR, 1, 1);
    // The return value is the list that was set before, here none.
    EXPECT_EQ(SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, Lp(m_images)), 0);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), Lp(m_images));
    EXPECT_EQ(SendMessageW(m_list, LVM_GETIMAGELIST, LVSIL_STATE, 0), 0);
    // The row grows to hold the icon with a pixel to spare.
    EXPECT_EQ(ItemRect(0, LVIR_ICON), (RECT{0, 18, 16, 35}));
    EXPECT_EQ(ItemRect(0, LVIR_LABEL), (RECT{16, 18, 50, 35}));
    EXPECT_EQ(ItemRect(1, LVIR_BOUNDS), (RECT{0, 35, 200, 52}));

    HIMAGELIST states = ImageList_Create(8, 8, ILC_COLOR, 1, 1);
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_STATE, Lp(states));
    EXPECT_EQ(SendMessageW(m_list, LVM_GETIMAGELIST, LVSIL_STATE, 0), Lp(states));
    // The state box comes first: 8 pixels for it move the icon to 8 to 24 and the label's left
    // edge to 24. The smaller state image leaves the row height alone.
    EXPECT_EQ(ItemRect(0, LVIR_ICON), (RECT{8, 18, 24, 35}));
    EXPECT_EQ(ItemRect(0, LVIR_LABEL), (RECT{24, 18, 50, 35}));
    // The state list is detached before it is destroyed, so the list view never holds a dead
    // handle.
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_STATE, 0);
    ImageList_Destroy(states);
}

TEST_F(ListViewGeometryTest, ReorderedColumnsMoveTheirRectangles) {
    // The array lists columns from left to right: column 1 takes 0 to 150 and column 0 takes 150
    // to 200. Label and icon belong to column 0 and move with it, while the row's bounds stay.
    int order[2] = {1, 0};
    EXPECT_TRUE(SendMessageW(m_list, LVM_SETCOLUMNORDERARRAY, 2, Lp(order)));
    int read[2] = {};
    EXPECT_TRUE(SendMessageW(m_list, LVM_GETCOLUMNORDERARRAY, 2, Lp(read)));
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, 18, 200, 34}));
    EXPECT_EQ(ItemRect(0, LVIR_LABEL), (RECT{150, 18, 200, 34}));
    EXPECT_EQ(ItemRect(0, LVIR_ICON), (RECT{150, 18, 150, 34}));
    EXPECT_EQ(SubItemRect(0, 1, LVIR_LABEL), (RECT{0, 18, 150, 34}));

    // Orders that are not a permutation are refused.
    int bad[2] = {1, 1};
    // {1, 1} names a column twice and leaves one out; the next call passes one entry for two
    // columns.
    EXPECT_FALSE(SendMessageW(m_list, LVM_SETCOLUMNORDERARRAY, 2, Lp(bad)));
    EXPECT_FALSE(SendMessageW(m_list, LVM_SETCOLUMNORDERARRAY, 1, Lp(order)));

    // A caption drag through the peer's entry point puts column 0 first again, once the list
    // lets captions be dragged.
    EXPECT_FALSE(ce::HeaderUserMoveItem(m_header, 1, 0));
    EXPECT_EQ(ItemRect(0, LVIR_LABEL), (RECT{150, 18, 200, 34}));
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_HEADERDRAGDROP);
    // Drops what was recorded before, so the events below come from the drag alone.
    ClearRecords();
    EXPECT_TRUE(ce::HeaderUserMoveItem(m_header, 1, 0));
    EXPECT_EQ(ItemRect(0, LVIR_LABEL), (RECT{0, 18, 50, 34}));
    EXPECT_EQ(SubItemRect(0, 1, LVIR_LABEL), (RECT{50, 18, 200, 34}));
    const std::vector<seq::Msg> expected = {
        {WM_NOTIFY, sent | parent, m_list, HDN_BEGINDRAG, m_header, 0, 0},
        {WM_NOTIFY, sent | parent, m_list, HDN_ENDDRAG, m_header, 0, 0},
    };
    EXPECT_SEQUENCE(Events(), expected);
    // The second notification, HDN_ENDDRAG, carries the position where the caption was dropped.
    EXPECT_EQ(Rec().headerItems[1].iOrder, 0);
}

TEST_F(ListViewGeometryTest, HitTestsFindRowsAndCells) {
    struct Case {
        POINT pt;
        bool fullRow;
        int item;
        int subItem; // sub-item hit test
    };
    // Rows cover 18 to 66 vertically and the columns end at 200. So y = 10 falls in the header, y
    // = 80 lies below the last row, and x = 210 misses even with full row selection. At (100, 40)
    // a plain hit test finds row 1 only with full row selection, but the sub-item test finds cell
    // (1, 1) either way.
    const Case cases[] = {
        {{10, 20}, false, 0, 0},   {{100, 40}, false, -1, 1}, {{100, 40}, true, 1, 1},
        {{10, 10}, false, -1, -1}, {{10, 80}, false, -1, -1}, {{210, 20}, true, -1, -1},
    };
    for (const Case& c : cases) {
        // The mask limits the change to this one bit, which is set or cleared for each case, so no
        // case inherits it from the one before.
        SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                     c.fullRow ? LVS_EX_FULLROWSELECT : 0);
        LVHITTESTINFO hit{};
        hit.pt = c.pt;
        EXPECT_EQ(SendMessageW(m_list, LVM_HITTEST, 0, Lp(&hit)), c.item)
            << static_cast<int>(&c - cases);
        EXPECT_EQ(hit.iItem, c.item);
        EXPECT_EQ(hit.flags == LVHT_NOWHERE, c.item < 0);
        LVHITTESTINFO sub{};
        sub.pt = c.pt;
        const LRESULT row = SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, Lp(&sub));
        if (c.subItem >= 0) {
            // The cases that hit a cell lie in rows 0 and 1, which meet at y = 34, so this
            // comparison names the expected row.
            EXPECT_EQ(row, c.pt.y < 34 ? 0 : 1) << static_cast<int>(&c - cases);
            EXPECT_EQ(sub.iSubItem, c.subItem) << static_cast<int>(&c - cases);
        } else {
            EXPECT_EQ(row, -1) << static_cast<int>(&c - cases);
        }
    }
}

TEST_F(ListViewGeometryTest, ExtendedStyleMaskRule) {
    struct Case {
        DWORD mask;
        DWORD style;
        DWORD before;
        DWORD after;
    };
    // With a mask of 0 the style replaces everything. Otherwise the result is (old & ~mask) |
    // (style & mask), so the third case adds the grid lines and ignores LVS_EX_FULLROWSELECT. The
    // cases build on each other: each before equals the after of the preceding one, and their
    // order matters.
    const Case cases[] = {
        {0, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP, 0,
         LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP},
        {LVS_EX_FULLROWSELECT, 0, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
         LVS_EX_HEADERDRAGDROP},
        {LVS_EX_GRIDLINES, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, LVS_EX_HEADERDRAGDROP,
         LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES},
        {0, LVS_EX_FULLROWSELECT, LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES, LVS_EX_FULLROWSELECT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            static_cast<DWORD>(SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, c.mask, c.style)),
            c.before)
            << static_cast<int>(&c - cases);
        EXPECT_EQ(static_cast<DWORD>(SendMessageW(m_list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)),
                  c.after);
        // Caption dragging follows the extended style.
        EXPECT_EQ((GetWindowLongW(m_header, GWL_STYLE) & HDS_DRAGDROP) != 0,
                  (c.after & LVS_EX_HEADERDRAGDROP) != 0);
    }
}

TEST_F(ListViewGeometryTest, ScrollingKeepsTheTopIndexInRange) {
    for (int i = 3; i < 30; ++i) {
        Insert(i, u"row", i);
    }
    // 182 pixels below the header hold 11 whole rows; 30 rows need a scroll bar.
    ce::ListViewLayout layout{};
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    // 182 / 16 leaves a partial twelfth row, which isn't counted.
    EXPECT_EQ(layout.countPerPage, 11);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOUNTPERPAGE, 0, 0), 11);
    EXPECT_TRUE(layout.vscroll);
    EXPECT_EQ(layout.rowsArea, (RECT{0, 18, 240 - GetSystemMetrics(SM_CXVSCROLL), 200}));
    RECT header{};
    GetClientRect(m_header, &header);
    // The header gives up the width of the scroll bar as well, so captions and cells stay aligned.
    EXPECT_EQ(header.right, 240 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(header.bottom, 18);

    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        int top;
    };
    // Each case starts from the top index the previous one left. LVM_SCROLL takes pixels: 32 moves
    // two rows, and 5 still moves one. Making row 20 visible puts it last, 20 - 11 + 1 = 10; row
    // 12 is already in view, and row 4 becomes the top. The highest top is 30 - 11 = 19, where
    // 10000 pixels end up. The thumb position travels in the high word of wParam.
    const Case cases[] = {
        {LVM_SCROLL, 0, 32, 2},           {LVM_SCROLL, 0, 5, 3},
        {LVM_ENSUREVISIBLE, 20, 0, 10},   {LVM_ENSUREVISIBLE, 12, 0, 10},
        {LVM_ENSUREVISIBLE, 4, 0, 4},     {LVM_SCROLL, 0, 10000, 19},
        {LVM_SCROLL, 0, -16, 18},         {WM_VSCROLL, SB_TOP, 0, 0},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 11}, {WM_VSCROLL, SB_LINEUP, 0, 10},
        {WM_VSCROLL, SB_BOTTOM, 0, 19},   {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0, 7},
    };
    for (const Case& c : cases) {
        SendMessageW(m_list, c.msg, c.wParam, c.lParam);
        EXPECT_EQ(SendMessageW(m_list, LVM_GETTOPINDEX, 0, 0), c.top)
            << static_cast<int>(&c - cases);
    }
    // Rows above the top lie above the rows area.
    EXPECT_EQ(ItemRect(7, LVIR_BOUNDS), (RECT{0, 18, 200, 34}));
    EXPECT_EQ(ItemRect(6, LVIR_BOUNDS), (RECT{0, 2, 200, 18}));

    // With fewer rows the top comes back and the bar goes.
    for (int i = 29; i >= 5; --i) {
        SendMessageW(m_list, LVM_DELETEITEM, i, 0);
    }
    EXPECT_EQ(SendMessageW(m_list, LVM_GETTOPINDEX, 0, 0), 0);
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    EXPECT_FALSE(layout.vscroll);
    GetClientRect(m_header, &header);
    EXPECT_EQ(header.right, 240);
}

TEST_F(ListViewGeometryTest, OwnerDrawnRowsAskTheParentForTheirHeight) {
    // The height is asked for at creation when the style is present, so the fixture's list is
    // replaced by one that has it.
    DestroyWindow(m_list);
    Rec().measureHeight = 21;
    MakeList(LVS_OWNERDRAWFIXED);
    ASSERT_FALSE(Rec().measures.empty());
    const MEASUREITEMSTRUCT& mis = Rec().measures.back();
    EXPECT_EQ(mis.CtlType, ODT_LISTVIEW);
    EXPECT_EQ(mis.CtlID, static_cast<UINT>(kListId));
    EXPECT_EQ(mis.itemHeight, static_cast<UINT>(kRowHeight)); // the default it offers
    AddColumn(u"a", 40);
    Insert(0, u"row");
    // The parent's answer of 21 replaces the offered height: 18 + 21 = 39.
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, 18, 40, 39}));

    // Owner draw added after creation, as a framework's binding does, measures then.
    DestroyWindow(m_list);
    Rec().measureHeight = 0;
    MakeList();
    AddColumn(u"a", 40);
    Insert(0, u"row");
    // Cleared right before the style changes, so the count of 1 below belongs to that change.
    Rec().measures.clear();
    // The old style is read and combined, because writing the new bit alone would clear the
    // others.
    SetWindowLongW(m_list, GWL_STYLE, GetWindowLongW(m_list, GWL_STYLE) | LVS_OWNERDRAWFIXED);
    // With measureHeight at 0 the row keeps the default height.
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, 18, 40, 18 + kRowHeight}));
    EXPECT_EQ(Rec().measures.size(), 1u);
}

TEST_F(ListViewGeometryTest, WithoutAColumnHeaderRowsStartAtTheTop) {
    DestroyWindow(m_list);
    MakeList(LVS_NOCOLUMNHEADER);
    AddColumn(u"a", 40);
    Insert(0, u"row");
    SetText(0, 1, u"cell");
    // The header window still exists and holds the columns, but it's hidden and takes no height,
    // so row 0 starts at 0.
    EXPECT_FALSE(GetWindowLongW(m_header, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, 0, 40, kRowHeight}));
    ce::ListViewLayout layout{};
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    EXPECT_EQ(layout.headerHeight, 0);
    EXPECT_EQ(layout.rowHeight, kRowHeight);
    EXPECT_EQ(layout.itemCount, 1);
    // The text of sub-item 1 is kept although just one column exists. A row out of range gives an
    // empty text.
    EXPECT_EQ(ce::ListViewGetText(m_list, 0, 1), u"cell");
    EXPECT_EQ(ce::ListViewGetText(m_list, 1, 0), u"");
    // The parent isn't a list view, so no layout is available for it.
    EXPECT_FALSE(ce::ListViewGetLayout(m_parent, &layout));
}

} // namespace
} // namespace cctest
