/*
 * Paints report-style list views into a recording surface and checks two traces of each paint: the
 * drawing operations the control performs itself, which Paint returns, and the WM_DRAWITEM
 * messages its parent receives, kept in Rec().draws and Events(). With LVS_OWNERDRAWFIXED the
 * control should fill the background and leave each visible row to the parent; without it the
 * control draws texts, images and selection itself. Records pile up across calls, so a test calls
 * ClearRecords right before a paint whose messages it counts, after the set-up messages have gone
 * by.
 */
#include "CommctrlFixture.h"

namespace cctest {
namespace {

using ce::PaintOp;
using ce::PaintRecord;

// Keeps the order of the records, so index 0 of the result is the first operation of that kind in
// the paint.
std::vector<PaintRecord> Only(const std::vector<PaintRecord>& records, PaintOp op) {
    std::vector<PaintRecord> out;
    for (const PaintRecord& r : records) {
        if (r.op == op) {
            out.push_back(r);
        }
    }
    return out;
}

class ListViewPaintTest : public ListViewTest {
  protected:
    // An owner-drawn list tall enough for exactly ten rows below its header.
    void MakeOwnerDrawn(int height = kHeaderHeight + 10 * kRowHeight) {
        // The two columns end at 200 of the 240 pixels. An item rectangle therefore stops at 200
        // and a background fill at 240, and the tests can tell one from the other.
        MakeList(LVS_OWNERDRAWFIXED, 240, height);
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150);
        ClearRecords();
    }
};

TEST_F(ListViewPaintTest, OwnerDrawnListSendsOneDrawItemPerRowItHolds) {
    MakeOwnerDrawn();
    for (int i = 0; i < 3; ++i) {
        Insert(i, u"135-080", 500 + i);
        SetText(i, 1, u"서울 강남구 역삼동");
    }
    // Only the middle row gets a state, so a flag that leaks to a neighbouring row fails the
    // itemState check below.
    SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Inserting rows and changing states notify the parent as well; the exact sequence below holds
    // for the paint alone.
    ClearRecords();
    const std::vector<PaintRecord> records = Paint(m_list);

    // One message per row, top to bottom, although each row has two columns: the parent draws the
    // whole row. The control's id travels as wParam.
    const std::vector<seq::Msg> expected = {
        {WM_DRAWITEM, sent | parent, m_parent, kListId, m_list, 0, 0},
        {WM_DRAWITEM, sent | parent, m_parent, kListId, m_list, 1, 0},
        {WM_DRAWITEM, sent | parent, m_parent, kListId, m_list, 2, 0},
    };
    EXPECT_SEQUENCE(Events(), expected);
    ASSERT_EQ(Rec().draws.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT& dis = Rec().draws[static_cast<std::size_t>(i)];
        EXPECT_EQ(dis.CtlType, ODT_LISTVIEW);
        EXPECT_EQ(dis.CtlID, static_cast<UINT>(kListId));
        EXPECT_EQ(dis.itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(dis.itemState, i == 1 ? ODS_SELECTED | ODS_FOCUS : 0u);
        EXPECT_NE(dis.hDC, nullptr);
        // Item data starts at 500 so that it cannot be confused with the row index.
        EXPECT_EQ(dis.itemData, static_cast<ULONG_PTR>(500 + i));
        // Rows are stacked from the lower edge of the header. With a header of 18 and rows of 16
        // pixels, row 1 spans 34 to 50.
        EXPECT_EQ(dis.rcItem, (RECT{0, kHeaderHeight + i * kRowHeight, 200,
                                    kHeaderHeight + (i + 1) * kRowHeight}));
    }
    // The control itself only fills the background below the header.
    const std::vector<PaintRecord> fills = Only(records, PaintOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // A single fill covers the full width and all ten row heights, the seven without an item
    // included.
    EXPECT_EQ(fills[0].rect, (RECT{0, kHeaderHeight, 240, kHeaderHeight + 10 * kRowHeight}));
    EXPECT_EQ(fills[0].color, GetSysColor(COLOR_WINDOW));
    // Text, frames and focus rectangles of an owner-drawn row are the parent's work, so none may
    // come from the control.
    EXPECT_TRUE(Only(records, PaintOp::DrawText).empty());
    EXPECT_TRUE(Only(records, PaintOp::Rectangle).empty());
    EXPECT_TRUE(Only(records, PaintOp::DrawFocusRect).empty());
}

TEST_F(ListViewPaintTest, EmptyListPaintsItsBackgroundOnly) {
    MakeOwnerDrawn();
    const std::vector<PaintRecord> records = Paint(m_list);
    EXPECT_TRUE(Events().empty());
    for (const PaintRecord& r : records) {
        // Setting a clip region changes no pixel, so it is allowed beside the one fill.
        EXPECT_TRUE(r.op == PaintOp::FillRect || r.op == PaintOp::SetClip);
    }
    EXPECT_EQ(Only(records, PaintOp::FillRect).size(), 1u);
}

TEST_F(ListViewPaintTest, ThirtyThousandRowsPaintOnlyTheVisibleOnes) {
    MakeOwnerDrawn(200); // 182 pixels of rows: 11 whole rows and a part of the twelfth
    // For a list that stores its items this message only announces how many will come; the rows
    // themselves are made by the loop.
    SendMessageW(m_list, LVM_SETITEMCOUNT, 30000, 0);
    for (int i = 0; i < 30000; ++i) {
        Insert(i, u"row", i);
    }
    // Both ends are included: range(0, 11) is twelve rows.
    auto range = [](int first, int last) {
        std::vector<int> rows;
        for (int i = first; i <= last; ++i) {
            rows.push_back(i);
        }
        return rows;
    };
    ClearRecords();
    Paint(m_list);
    EXPECT_EQ(DrawnRows(), range(0, 11));

    // FALSE demands the whole row in view. Row 15000 becomes the eleventh and last whole row, so
    // the top is 15000 - 10 = 14990 and row 15001 shows in part.
    SendMessageW(m_list, LVM_ENSUREVISIBLE, 15000, FALSE);
    ClearRecords();
    Paint(m_list);
    EXPECT_EQ(DrawnRows(), range(14990, 15001));
    ASSERT_FALSE(Rec().draws.empty());
    // Scrolling goes by whole rows: the first drawn row starts right under the header, never cut
    // by it.
    EXPECT_EQ(Rec().draws[0].rcItem.top, kHeaderHeight);

    // The end key moves selection and view to the last row, which then ends the page.
    SetFocus(m_list);
    SendMessageW(m_list, WM_KEYDOWN, VK_END, 0);
    ClearRecords();
    Paint(m_list);
    // The top row is 30000 - 11 = 29989. Nothing follows the last row, so the partial twelfth
    // place stays empty and eleven rows are drawn instead of twelve.
    EXPECT_EQ(DrawnRows(), range(29989, 29999));
    ASSERT_EQ(Rec().draws.size(), 11u);
    EXPECT_EQ(Rec().draws.back().itemState, ODS_SELECTED | ODS_FOCUS);

    // A repaint of part of the window asks for the rows in that part only.
    ClearRecords();
    // The strip is one row high but shifted down by a pixel, so it touches two rows: places 2 and
    // 3 below the top row 29989, which are 29991 and 29992.
    RECT part{0, kHeaderHeight + 2 * kRowHeight + 1, 240, kHeaderHeight + 3 * kRowHeight + 1};
    ce::RecordingSurface surface(240, 200);
    {
        // The scope limits painting to the part and lasts just for this one WM_PAINT.
        ce::PaintScope scope(m_list, surface, part);
        SendMessageW(m_list, WM_PAINT, 0, 0);
    }
    EXPECT_EQ(DrawnRows(), range(29991, 29992));
}

TEST_F(ListViewPaintTest, RedrawOffPaintsNothingUntilTurnedBackOn) {
    MakeOwnerDrawn();
    Insert(0, u"row");
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    // Inserted while drawing is off; the last check wants this row to appear with the first one.
    Insert(1, u"row");
    ClearRecords();
    EXPECT_TRUE(Only(Paint(m_list), PaintOp::FillRect).empty());
    EXPECT_TRUE(Rec().draws.empty());

    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    RECT update{};
    // Nothing here invalidates the window by hand, so the pending update region has to come from
    // turning redraw back on.
    EXPECT_TRUE(GetUpdateRect(m_list, &update, FALSE));
    Paint(m_list);
    EXPECT_EQ(DrawnRows(), (std::vector<int>{0, 1}));
}

TEST_F(ListViewPaintTest, PlainRowsDrawTheirTextsPerColumn) {
    // Style 0 leaves out both LVS_OWNERDRAWFIXED and LVS_SHOWSELALWAYS; the focus checks at the
    // end depend on the second being absent.
    MakeList(0, 240, 200);
    AddColumn(u"우편", 50);
    AddColumn(u"주소", 150, LVCFMT_RIGHT);
    Insert(0, u"135-080");
    SetText(0, 1, u"역삼동");
    Insert(1, u"135-081");
    SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(m_list);
    const std::vector<PaintRecord> records = Paint(m_list);
    const std::vector<PaintRecord> texts = Only(records, PaintOp::DrawText);
    // A lower bound, since just the first three texts are examined; it also keeps the indexing
    // below in range.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"135-080");
    // The first column is 50 wide and its text keeps 2 pixels free on either side: 2 to 48.
    EXPECT_EQ(texts[0].rect.left, 2);
    EXPECT_EQ(texts[0].rect.right, 48);
    EXPECT_EQ(texts[1].text, u"역삼동");
    EXPECT_TRUE(texts[1].format & DT_RIGHT);
    // The second column begins at 50 and its text 6 pixels further in, a wider margin than the
    // first column has.
    EXPECT_EQ(texts[1].rect.left, 56);
    EXPECT_EQ(texts[2].text, u"135-081");
    EXPECT_EQ(texts[2].color, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The selected row's label is highlighted while the list has the focus.
    bool highlighted = false;
    for (const PaintRecord& r : Only(records, PaintOp::FillRect)) {
        // The highlight ends at 50, the edge of the first column: selection marks the label, not
        // the full row.
        highlighted = highlighted || (r.rect == RECT{0, kHeaderHeight + kRowHeight, 50,
                                                     kHeaderHeight + 2 * kRowHeight} &&
                                      r.color == GetSysColor(COLOR_HIGHLIGHT));
    }
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(Only(records, PaintOp::DrawFocusRect).size(), 1u);

    // Without the focus (and without LVS_SHOWSELALWAYS) the selection is not shown.
    SetFocus(m_parent);
    // The selection state is still set on row 1; only the focus has moved, so a difference in the
    // drawing comes from that alone.
    const std::vector<PaintRecord> unfocused = Paint(m_list);
    for (const PaintRecord& r : Only(unfocused, PaintOp::FillRect)) {
        EXPECT_NE(r.color, GetSysColor(COLOR_HIGHLIGHT));
    }
    EXPECT_TRUE(Only(unfocused, PaintOp::DrawFocusRect).empty());
}

TEST_F(ListViewPaintTest, PlainRowsDrawTheirSmallImages) {
    MakeList(0, 240, 200);
    AddColumn(u"우편", 50);
    HIMAGELIST images = ImageList_Create(4, 4, ILC_COLOR, 2, 1);
    // Sixteen pixels fill one 4 by 4 image.
    std::vector<COLORREF> red(16, RGB(255, 0, 0));
    std::vector<COLORREF> blue(16, RGB(0, 0, 255));
    ImageList_AddPixels(images, red.data(), RGB(255, 0, 255));
    ImageList_AddPixels(images, blue.data(), RGB(255, 0, 255));
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, Lp(images));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(u"a");
    // Picks the blue image, added second. Index 0 would also be what a zeroed item holds, so it
    // would not show that iImage is used.
    item.iImage = 1;
    SendMessageW(m_list, LVM_INSERTITEMW, 0, Lp(&item));
    Paint(m_list);
    const RECT icon = ItemRect(0, LVIR_ICON);
    EXPECT_EQ(icon.right - icon.left, 4);
    // One pixel inside the corner must be the image's blue, and two pixels past its right edge the
    // window background again.
    EXPECT_EQ(m_lastSurface.PixelAt(icon.left + 1, icon.top + 1), RGB(0, 0, 255));
    EXPECT_EQ(m_lastSurface.PixelAt(icon.right + 2, icon.top + 1), GetSysColor(COLOR_WINDOW));
    DestroyWindow(m_list);
    ImageList_Destroy(images);
}

} // namespace
} // namespace cctest
