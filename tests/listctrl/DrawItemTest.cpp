/*
 * Draws list rows on a recording surface and compares the recorded fills, images, texts and focus
 * rectangles with the rectangles the control reports. Draw builds the owner-draw request for one
 * row, calls DrawItem directly and checks that the device context and the GDI object count are
 * restored. The tests then read the records of that row alone, since each Draw starts with an
 * empty surface. The last ones paint the whole control instead, so the path through the parent and
 * the empty list's own paint are covered too.
 */
#include <gtest/gtest.h>

#include "gdi/GdiCore.h"
#include "listctrl/ListFixture.h"
#include "null/RecordingSurface.h"
#include "user/WindowCore.h"

namespace listtest {
namespace {

using ce::PaintOp;
using ce::PaintRecord;

constexpr UINT kLabelFormat = 0x934;
// The flags shared by the columns after the first; each test adds the alignment it expects.
constexpr UINT kCellFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// The list's font: 16 px in the null driver, so one blank is 8 px wide.
constexpr int kBlank = 8;

// Records, beside each call, how many GDI objects were alive when it was made.
class CountingSurface : public ce::RecordingSurface {
  public:
    void FillRect(const RECT& rect, COLORREF color) override {
        // The count is taken before the call is passed on, so it includes the brush or font in use
        // at that moment. Images and clip changes add no entry, and the positions in m_live
        // therefore differ from those in Records() once a row has either.
        m_live.push_back(GdiGetLiveObjectCount());
        RecordingSurface::FillRect(rect, color);
    }
    void DrawText(const RECT& rect, std::u16string_view text, UINT format, const LOGFONTW& font,
                  COLORREF color, int bkMode, COLORREF bkColor) override {
        m_live.push_back(GdiGetLiveObjectCount());
        RecordingSurface::DrawText(rect, text, format, font, color, bkMode, bkColor);
    }
    void DrawFocusRect(const RECT& rect) override {
        m_live.push_back(GdiGetLiveObjectCount());
        RecordingSurface::DrawFocusRect(rect);
    }
    void SetClip(const RECT* rect) override { RecordingSurface::SetClip(rect); }
    std::vector<int> m_live; // one per FillRect, DrawText and DrawFocusRect, in order
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Show(const RECT& r) {
    std::string s(1, '{');
    for (LONG v : {r.left, r.top, r.right, r.bottom}) {
        s += std::to_string(v);
        s += ',';
    }
    // The loop leaves a comma after the last number, and the brace takes its place, as in
    // {0,0,40,16}.
    s.back() = '}';
    return s;
}
// The arguments are evaluated again for the message when the check fails. A braced RECT must be
// put in parentheses, or the preprocessor would split it at its commas.
#define EXPECT_RECT(a, b) EXPECT_TRUE(SameRect((a), (b))) << Show(a) << " vs " << Show(b)

class DrawRows : public ListFixture {
  protected:
    void SetUp() override {
        ListFixture::SetUp();
        // The extra style is read here once, so a derived fixture has to set it before calling
        // this method.
        Bind(m_extraStyle);
        LOGFONTW lf{};
        // The control gets a font of another size than the one the rows' texts are drawn in, so a
        // test can tell which of the two was measured.
        lf.lfHeight = -16;
        m_font = CreateFontIndirectW(&lf);
        m_list.SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    void TearDown() override {
        ListFixture::TearDown();
        // WM_SETFONT does not hand over ownership, so the fixture deletes the font itself, once
        // the base teardown is done.
        DeleteObject(m_font);
    }
    void FillThree() {
        SetUpAsMainDialog();
        AddRow(u"135-080", u"서울 강남구 역삼동", 1);
        AddRow(u"463-400", u"경기 성남시 분당구", 2);
        AddRow(u"612-020", u"부산 해운대구 우동", 3);
    }
    // Asks the control each time, so the answer follows scrolling, image lists and column order. A
    // failed query is reported and yields an empty rectangle.
    RECT Rect(int item, int code) {
        RECT r{};
        EXPECT_TRUE(m_list.GetItemRect(item, &r, static_cast<UINT>(code)));
        return r;
    }
    RECT Cell(int item, int column) {
        RECT r{};
        EXPECT_TRUE(m_list.GetSubItemRect(item, column, LVIR_LABEL, r));
        return r;
    }
    // The part of a row that is highlighted in the usual column order: the full bounds, but
    // starting at the label's left edge, which leaves the icon outside.
    RECT Highlight(int item) {
        RECT r = Rect(item, LVIR_BOUNDS);
        r.left = Rect(item, LVIR_LABEL).left;
        return r;
    }
    // Draws one row on a DC of the list, as WM_DRAWITEM hands it over.
    void Draw(int item, HFONT entryFont = NULL) {
        // A fresh surface drops the records of the row drawn before.
        m_surface = CountingSurface();
        HDC hdc = ce::CreateWindowDC(m_hList, &m_surface);
        ASSERT_NE(hdc, nullptr);
        HGDIOBJ oldFont = entryFont ? SelectObject(hdc, entryFont) : NULL;
        // The colour and mode differ from those the row's texts use, so a missing restore would
        // show in the checks after DrawItem.
        SetTextColor(hdc, 0x00123456);
        SetBkMode(hdc, OPAQUE);
        HGDIOBJ fontBefore = GetCurrentObject(hdc, OBJ_FONT);
        // Taken after the device context exists and the entry font is selected, so only objects
        // made by DrawItem can raise the count.
        int live = GdiGetLiveObjectCount();
        m_live = live;

        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = kListId;
        dis.itemID = static_cast<UINT>(item);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = m_hList;
        dis.hDC = hdc;
        dis.rcItem = Rect(item, LVIR_BOUNDS);
        dis.itemData = m_list.GetItemData(item);
        m_list.DrawItem(&dis);

        // Everything made for the row is gone, and the DC is as it was handed over.
        EXPECT_EQ(GdiGetLiveObjectCount(), live);
        EXPECT_EQ(GetTextColor(hdc), static_cast<COLORREF>(0x00123456));
        EXPECT_EQ(GetBkMode(hdc), OPAQUE);
        EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), fontBefore);
        if (entryFont) {
            // The entry font has to leave the device context before the caller can delete it.
            SelectObject(hdc, oldFont);
        }
        ce::ReleaseWindowDC(hdc);
    }
    std::vector<PaintRecord> Of(PaintOp op) { return m_surface.Of(op); }

    DWORD m_extraStyle = 0;
    HFONT m_font = NULL;
    CountingSurface m_surface;
    // The object count just before the latest DrawItem call, the base that the entries of
    // m_surface.m_live are compared with.
    int m_live = 0;
};

TEST_F(DrawRows, FirstRowTakesTheEvenColours) {
    FillThree();
    m_list.SetRowTextColors(0x00111111, 0x00222222);
    // Rows go by their zero-based index: items 0 and 2 take the second colour of each pair, item 1
    // the first.
    const COLORREF fills[] = {0x00E6E6E6, 0x00FFFFFF, 0x00E6E6E6};
    const COLORREF texts[] = {0x00222222, 0x00111111, 0x00222222};
    for (int item = 0; item < 3; item++) {
        SCOPED_TRACE(item);
        Draw(item);
        auto fill = Of(PaintOp::FillRect);
        ASSERT_EQ(fill.size(), 1u);
        EXPECT_EQ(fill[0].color, fills[item]);
        EXPECT_RECT(fill[0].rect, Rect(item, LVIR_BOUNDS));
        auto text = Of(PaintOp::DrawText);
        ASSERT_EQ(text.size(), 2u);
        for (const PaintRecord& t : text) {
            EXPECT_EQ(t.color, texts[item]);
            EXPECT_EQ(t.bkMode, TRANSPARENT);
        }
        EXPECT_TRUE(Of(PaintOp::DrawFocusRect).empty());
        EXPECT_TRUE(Of(PaintOp::DrawPixels).empty());
    }
}

TEST_F(DrawRows, BrushAndFontAreMadeForEachRowAndDeletedBeforeItEnds) {
    FillThree();
    Draw(0);
    // The brush lives for the fill only; the font for the texts only.
    EXPECT_EQ(m_surface.m_live, (std::vector<int>{m_live + 1, m_live + 1, m_live + 1}));
    // Nothing is kept between rows: new colours show at the next row.
    m_list.SetRowBkColors(0x00010203, 0x00040506);
    m_list.SetRowTextColors(0x00070809, 0x000A0B0C);
    Draw(1);
    EXPECT_EQ(Of(PaintOp::FillRect).at(0).color, static_cast<COLORREF>(0x00010203));
    EXPECT_EQ(Of(PaintOp::DrawText).at(0).color, static_cast<COLORREF>(0x00070809));
}

TEST_F(DrawRows, TextsInTheListFontNarrowedByBlanks) {
    FillThree();
    Draw(1);
    auto text = Of(PaintOp::DrawText);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].text, u"463-400");
    EXPECT_EQ(text[1].text, u"경기 성남시 분당구");
    for (const PaintRecord& t : text) {
        EXPECT_EQ(t.face, u"Arial");
        EXPECT_EQ(t.fontHeight, -11);
        EXPECT_EQ(t.fontWeight, FW_NORMAL);
    }
    RECT label = Rect(1, LVIR_LABEL);
    // The label is set in by one blank on the left and two on the right, here 8 and 16 pixels. The
    // other column is set in by two on both sides.
    EXPECT_RECT(text[0].rect,
                (RECT{label.left + kBlank, label.top, label.right - 2 * kBlank, label.bottom}));
    EXPECT_EQ(text[0].format, kLabelFormat);
    RECT cell = Cell(1, 1);
    EXPECT_RECT(text[1].rect,
                (RECT{cell.left + 2 * kBlank, cell.top, cell.right - 2 * kBlank, cell.bottom}));
    EXPECT_EQ(text[1].format, DT_LEFT | kCellFormat);
}

TEST_F(DrawRows, BlankIsMeasuredInTheFontTheDcHoldsOnEntry) {
    FillThree();
    LOGFONTW lf{};
    lf.lfHeight = -20;
    HFONT big = CreateFontIndirectW(&lf);
    Draw(0, big);
    auto text = Of(PaintOp::DrawText);
    ASSERT_EQ(text.size(), 2u);
    RECT label = Rect(0, LVIR_LABEL);
    // A font 20 pixels high has a blank 10 wide, so the label moves in by 10 and 20 and the second
    // cell by 20 on each side, although the texts are still drawn in the list's own font.
    EXPECT_EQ(text[0].rect.left, label.left + 10);
    EXPECT_EQ(text[0].rect.right, label.right - 20);
    RECT cell = Cell(0, 1);
    EXPECT_EQ(text[1].rect.left, cell.left + 20);
    EXPECT_EQ(text[1].rect.right, cell.right - 20);
    // Draw has already put the old font back, so this one is no longer selected anywhere.
    DeleteObject(big);
}

TEST_F(DrawRows, AlignmentFollowsEachColumnAndColumnZeroStaysLeft) {
    m_list.SetColumnCount(4);
    m_list.InsertColumn(0, u"a", LVCFMT_LEFT, 40);
    m_list.InsertColumn(1, u"b", LVCFMT_RIGHT, 40);
    m_list.InsertColumn(2, u"c", LVCFMT_CENTER, 40);
    m_list.InsertColumn(3, u"d", LVCFMT_LEFT, 40);
    int item = m_list.InsertItem(0, u"0");
    m_list.SetItemText(item, 1, u"1");
    m_list.SetItemText(item, 2, u"2");
    m_list.SetItemText(item, 3, u"3");
    Draw(0);
    auto text = Of(PaintOp::DrawText);
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0].format, kLabelFormat);
    EXPECT_EQ(text[1].format, DT_RIGHT | kCellFormat);
    EXPECT_EQ(text[2].format, DT_CENTER | kCellFormat);
    EXPECT_EQ(text[3].format, DT_LEFT | kCellFormat);
    for (int c = 0; c < 4; c++) {
        // The cell texts are their own column numbers, so column 2 must show the digit 2; this
        // also proves that the columns are drawn in order.
        EXPECT_EQ(text[static_cast<std::size_t>(c)].text,
                  std::u16string(1, static_cast<char16_t>(u'0' + c)));
    }
}

TEST_F(DrawRows, ColumnCountBoundsTheColumnsDrawn) {
    FillThree();
    // Column 0 is drawn as the row's label whatever the count, so 0 and 1 give the same single
    // text.
    for (int columns : {0, 1}) {
        SCOPED_TRACE(columns);
        m_list.SetColumnCount(columns);
        Draw(0);
        auto text = Of(PaintOp::DrawText);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].text, u"135-080");
    }
    // More than the control has: the missing column has no cell and is left out.
    m_list.SetColumnCount(3);
    Draw(0);
    EXPECT_EQ(Of(PaintOp::DrawText).size(), 2u);
}

// Images of one colour each, 4 x 4.
HIMAGELIST MakeImages(std::initializer_list<COLORREF> colours) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, static_cast<int>(colours.size()), 1);
    for (COLORREF c : colours) {
        std::vector<COLORREF> pixels(16, c);
        ImageList_AddPixels(list, pixels.data(), 0x00FF00FF);
    }
    return list;
}

TEST_F(DrawRows, SelectedRowWithFocusIsHighlightedFromTheLabel) {
    FillThree();
    // With small images the label starts right of the icon, so the highlight leaves a gap.
    HIMAGELIST small = MakeImages({0x0000CC00});
    m_list.SetImageList(small, LVSIL_SMALL);
    // Without this gap the highlight and the full bounds would be the same rectangle, and the fill
    // check below could not tell them apart.
    ASSERT_GT(Rect(1, LVIR_LABEL).left, Rect(1, LVIR_BOUNDS).left);
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The selection colours depend on the keyboard focus, so it must be on the list before the row
    // is drawn.
    m_list.SetFocus();
    ASSERT_EQ(GetFocus(), m_hList);
    Draw(1);
    auto fill = Of(PaintOp::FillRect);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].color, static_cast<COLORREF>(0x00649664));
    EXPECT_RECT(fill[0].rect, Highlight(1));
    for (const PaintRecord& t : Of(PaintOp::DrawText)) {
        EXPECT_EQ(t.color, static_cast<COLORREF>(0x00FFFFFF));
    }
    auto focus = Of(PaintOp::DrawFocusRect);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_RECT(focus[0].rect, Highlight(1));
    // The focus rectangle comes after the font is gone.
    EXPECT_EQ(m_surface.m_live.back(), m_live);
    // The other rows stay in their colours, without a focus rectangle.
    Draw(0);
    EXPECT_EQ(Of(PaintOp::FillRect).at(0).color, static_cast<COLORREF>(0x00E6E6E6));
    EXPECT_RECT(Of(PaintOp::FillRect).at(0).rect, Rect(0, LVIR_BOUNDS));
    EXPECT_TRUE(Of(PaintOp::DrawFocusRect).empty());
    // The control lets go of the images before they are destroyed.
    m_list.SetImageList(NULL, LVSIL_SMALL);
    ImageList_Destroy(small);
}

// With 주소 dragged before 우편 the label starts at 200; every white text still lies on the
// highlight, and the first order keeps the fill from the label's left edge.
TEST_F(DrawRows, AfterACaptionDragTheHighlightCoversEveryColumn) {
    FillThree();
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
    // Puts column 1 first. It is 200 wide, so the label of column 0 starts there.
    int order[2] = {1, 0};
    ASSERT_TRUE(m_list.SendMessageW(LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    ASSERT_EQ(Rect(1, LVIR_LABEL).left, 200);
    // Scrolled sideways as well: the rectangles come in scrolled coordinates.
    m_list.SendMessageW(WM_HSCROLL, SB_RIGHT, 0);
    Draw(1);
    auto fill = Of(PaintOp::FillRect);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].color, static_cast<COLORREF>(0x00649664));
    // A column now lies left of the label, so the highlight must take the whole row; from the
    // label on, it would leave that column's white text on the row's light background.
    EXPECT_RECT(fill[0].rect, Rect(1, LVIR_BOUNDS));
    // A negative edge proves that the sideways scroll took effect and that the fill was moved
    // along with it.
    EXPECT_LT(fill[0].rect.left, 0);
    auto texts = Of(PaintOp::DrawText);
    ASSERT_EQ(texts.size(), 2u);
    for (const PaintRecord& t : texts) {
        EXPECT_EQ(t.color, static_cast<COLORREF>(0x00FFFFFF));
        EXPECT_GE(t.rect.left, fill[0].rect.left);
        EXPECT_LE(t.rect.right, fill[0].rect.right);
    }
    ASSERT_EQ(Of(PaintOp::DrawFocusRect).size(), 1u);
    EXPECT_RECT(Of(PaintOp::DrawFocusRect)[0].rect, fill[0].rect);

    order[0] = 0;
    order[1] = 1;
    ASSERT_TRUE(m_list.SendMessageW(LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    Draw(1);
    // The scroll position is unchanged, so Highlight is asked again here rather than compared with
    // an earlier rectangle.
    EXPECT_RECT(Of(PaintOp::FillRect).at(0).rect, Highlight(1));
}

TEST_F(DrawRows, WithoutFocusASelectedRowKeepsItsColoursAndNoFocusRectangle) {
    FillThree();
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_parent.SetFocus();
    ASSERT_NE(GetFocus(), m_hList);
    Draw(1);
    auto fill = Of(PaintOp::FillRect);
    ASSERT_EQ(fill.size(), 1u);
    // Item 1 has an odd index and keeps its white background and black text, although its selected
    // state is still set.
    EXPECT_EQ(fill[0].color, static_cast<COLORREF>(0x00FFFFFF));
    EXPECT_RECT(fill[0].rect, Rect(1, LVIR_BOUNDS));
    for (const PaintRecord& t : Of(PaintOp::DrawText)) {
        EXPECT_EQ(t.color, static_cast<COLORREF>(0));
    }
    EXPECT_TRUE(Of(PaintOp::DrawFocusRect).empty());
}

TEST_F(DrawRows, FocusedRowWithoutSelectionGetsOnlyTheFocusRectangle) {
    FillThree();
    // The mask names both states, so the call sets the focus and clears any selection at the same
    // time.
    m_list.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED | LVIS_SELECTED);
    m_list.SetFocus();
    Draw(2);
    EXPECT_EQ(Of(PaintOp::FillRect).at(0).color, static_cast<COLORREF>(0x00E6E6E6));
    ASSERT_EQ(Of(PaintOp::DrawFocusRect).size(), 1u);
    // The fill keeps the row's own colour, but the focus rectangle is still measured from the
    // label as on a selected row.
    EXPECT_RECT(Of(PaintOp::DrawFocusRect)[0].rect, Highlight(2));
}

TEST_F(DrawRows, DropHighlightShowsWhateverTheFocus) {
    FillThree();
    // A drop target takes the selection colours even while another window has the focus, unlike a
    // selected row.
    m_list.SetItemState(0, LVIS_DROPHILITED, LVIS_DROPHILITED);
    m_parent.SetFocus();
    Draw(0);
    EXPECT_EQ(Of(PaintOp::FillRect).at(0).color, static_cast<COLORREF>(0x00649664));
    EXPECT_EQ(Of(PaintOp::DrawText).at(0).color, static_cast<COLORREF>(0x00FFFFFF));
}

// Repeats the setup with a list that shows its selection at all times; the style must be chosen
// before the base setup creates the binding.
class DrawRowsShowSelAlways : public DrawRows {
  protected:
    void SetUp() override {
        m_extraStyle = LVS_SHOWSELALWAYS;
        DrawRows::SetUp();
    }
};

TEST_F(DrawRowsShowSelAlways, SelectionShowsWithoutFocus) {
    FillThree();
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_parent.SetFocus();
    Draw(1);
    EXPECT_EQ(Of(PaintOp::FillRect).at(0).color, static_cast<COLORREF>(0x00649664));
    EXPECT_RECT(Of(PaintOp::FillRect).at(0).rect, Highlight(1));
}

TEST_F(DrawRows, StateAndSmallImagesAtTheirCorners) {
    FillThree();
    HIMAGELIST state = MakeImages({0x000000AA, 0x000000BB});
    HIMAGELIST small = MakeImages({0x0000CC00, 0x0000DD00});
    m_list.SetImageList(state, LVSIL_STATE);
    m_list.SetImageList(small, LVSIL_SMALL);
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = 1;
    item.iImage = 1;
    // State images count from one and small images from zero: 2 picks the second state image,
    // 0x000000BB, and iImage 1 picks the second small one, 0x0000DD00.
    item.state = INDEXTOSTATEIMAGEMASK(2) | LVIS_SELECTED;
    item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED;
    ASSERT_TRUE(m_list.SetItem(&item));
    m_list.SetFocus();
    Draw(1);
    auto images = Of(PaintOp::DrawPixels);
    ASSERT_EQ(images.size(), 2u);
    RECT bounds = Rect(1, LVIR_BOUNDS);
    RECT icon = Rect(1, LVIR_ICON);
    // The state image comes first, at the corner of the whole row; the small image follows at the
    // corner of the icon area.
    EXPECT_EQ(images[0].rect.left, bounds.left);
    EXPECT_EQ(images[0].rect.top, bounds.top);
    EXPECT_EQ(images[0].pixels.at(0), static_cast<COLORREF>(0x000000BB));
    EXPECT_TRUE(images[0].style & ILD_TRANSPARENT);
    EXPECT_EQ(images[1].rect.left, icon.left);
    EXPECT_EQ(images[1].rect.top, icon.top);
    EXPECT_TRUE(images[1].style & ILD_TRANSPARENT);
    // A highlighted row's small image is drawn selected (blended), the image list's own look.
    EXPECT_TRUE(images[1].style & ILD_SELECTED);
    EXPECT_NE(images[1].pixels.at(0), static_cast<COLORREF>(0x0000DD00));
    // Images go on top of the fill and under the texts.
    const auto& all = m_surface.Records();
    std::vector<PaintOp> order;
    for (const PaintRecord& r : all) {
        // Clip changes are left out, so that the positions below count drawing calls only.
        if (r.op != PaintOp::SetClip) {
            order.push_back(r.op);
        }
    }
    // One fill, two images and two texts make five; a focus rectangle may follow them.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], PaintOp::FillRect);
    EXPECT_EQ(order[1], PaintOp::DrawPixels);
    EXPECT_EQ(order[2], PaintOp::DrawPixels);
    EXPECT_EQ(order[3], PaintOp::DrawText);

    // A row without a state image draws its small image alone, unselected.
    m_parent.SetFocus();
    Draw(0);
    images = Of(PaintOp::DrawPixels);
    ASSERT_EQ(images.size(), 1u);
    // Item 0 was added without an image number and shows the first small image in its plain
    // colour, because nothing blends it.
    EXPECT_EQ(images[0].pixels.at(0), static_cast<COLORREF>(0x0000CC00));
    EXPECT_FALSE(images[0].style & ILD_SELECTED);
    m_list.SetImageList(NULL, LVSIL_STATE);
    m_list.SetImageList(NULL, LVSIL_SMALL);
    ImageList_Destroy(state);
    ImageList_Destroy(small);
}

TEST_F(DrawRows, PaintingTheListDrawsEachRowThroughTheParent) {
    FillThree();
    std::vector<PaintRecord> records = ce::PaintWindowForTest(m_hList);
    std::vector<COLORREF> fills;
    std::vector<std::u16string> texts;
    for (const PaintRecord& r : records) {
        // The control fills areas of its own during a full paint. The two row colours and a height
        // below 40 pick out the rows.
        if (r.op == PaintOp::FillRect && (r.color == 0x00E6E6E6 || r.color == 0x00FFFFFF) &&
            r.rect.bottom - r.rect.top < 40) {
            fills.push_back(r.color);
        }
        // The face name separates the rows' texts from other text in the same paint, such as
        // captions drawn in another font.
        if (r.op == PaintOp::DrawText && r.face == u"Arial") {
            texts.push_back(r.text);
        }
    }
    EXPECT_EQ(fills, (std::vector<COLORREF>{0x00E6E6E6, 0x00FFFFFF, 0x00E6E6E6}));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"135-080", u"서울 강남구 역삼동", u"463-400",
                                                  u"경기 성남시 분당구", u"612-020",
                                                  u"부산 해운대구 우동"}));
}

TEST_F(DrawRows, AnEmptyListDrawsItsEmptyTextThenPassesThePaintOn) {
    SetUpAsMainDialog();
    int live = GdiGetLiveObjectCount();
    SetSpying(true);
    std::vector<PaintRecord> records = ce::PaintWindowForTest(m_hList);
    SetSpying(false);
    EXPECT_EQ(GdiGetLiveObjectCount(), live);
    RECT client{};
    GetClientRect(m_hList, &client);
    // The text area is the whole client area moved down by 16 pixels, not shortened, so its bottom
    // edge lies below the window.
    OffsetRect(&client, 0, 16);
    // The size stands for no text found yet. The assertion in the loop relies on it to stop at a
    // second text, and the one after the loop to notice that none came.
    std::size_t textAt = records.size();
    for (std::size_t i = 0; i < records.size(); i++) {
        const PaintRecord& r = records[i];
        EXPECT_NE(r.op, PaintOp::DrawFocusRect);
        if (r.op == PaintOp::DrawText) {
            ASSERT_EQ(textAt, records.size()) << "more than one text";
            textAt = i;
            // The empty string still has to reach the surface as a call, since its font, format
            // and place are checked through that record.
            EXPECT_TRUE(r.text.empty());
            EXPECT_EQ(r.format, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
            EXPECT_EQ(r.face, u"Arial");
            EXPECT_EQ(r.fontHeight, -11);
            EXPECT_RECT(r.rect, client);
        }
    }
    ASSERT_LT(textAt, records.size());
    // The control's own paint (its background) follows.
    bool filledAfter = false;
    for (std::size_t i = textAt + 1; i < records.size(); i++) {
        filledAfter = filledAfter || records[i].op == PaintOp::FillRect;
    }
    EXPECT_TRUE(filledAfter);
    // Exactly one paint message reaches the control's own procedure, so the list object passes it
    // on after drawing its text.
    EXPECT_EQ(m_rec.Count(WM_PAINT), 1);
}

TEST_F(DrawRows, AListWithRowsLeavesThePaintToTheControl) {
    FillThree();
    SetSpying(true);
    std::vector<PaintRecord> records = ce::PaintWindowForTest(m_hList);
    SetSpying(false);
    for (const PaintRecord& r : records) {
        if (r.op == PaintOp::DrawText) {
            // The empty-list text must not appear once there are rows, while the control still
            // receives its single paint message.
            EXPECT_FALSE(r.text.empty());
        }
    }
    EXPECT_EQ(m_rec.Count(WM_PAINT), 1);
}

} // namespace
} // namespace listtest
