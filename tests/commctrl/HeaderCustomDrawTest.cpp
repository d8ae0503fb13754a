/*
 * Checks how the header of a report list paints itself, what it asks its parent while doing so,
 * and how it keeps item order and captions. The drawing tests may install a handler in
 * Rec().customDraw, then call Paint and compare the notifications in Events(), the returned draw
 * records and the pixels of m_lastSurface. The remaining tests send header messages directly and
 * read the answers. SetUp provides two columns of 50 and 150 pixels, so the items end at 200 in a
 * header 240 pixels wide.
 */
#include "CommctrlFixture.h"

namespace cctest {
namespace {

using ce::PaintOp;
using ce::PaintRecord;

class HeaderCustomDrawTest : public ListViewTest {
  protected:
    // The records are cleared last, so that notifications caused by building the list don't appear
    // among the events a test expects.
    void SetUp() override {
        ListViewTest::SetUp();
        MakeList();
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150, LVCFMT_RIGHT);
        ClearRecords();
    }

    // Picks the DrawText records in paint order and drops the other operations; an empty result
    // means that no caption was drawn.
    std::vector<std::u16string> Captions(const std::vector<PaintRecord>& records) {
        std::vector<std::u16string> texts;
        for (const PaintRecord& r : records) {
            if (r.op == PaintOp::DrawText) {
                texts.push_back(r.text);
            }
        }
        return texts;
    }

    // Builds the event expected for one custom draw stage: the header sends WM_NOTIFY to the list
    // view, its parent. The item stays 0 for stages that concern the whole header.
    seq::Msg Stage(DWORD stage, int item = 0) {
        return {WM_NOTIFY, sent | parent,           m_list, NM_CUSTOMDRAW,
                m_header,  static_cast<int>(stage), item};
    }
};

TEST_F(HeaderCustomDrawTest, EachAnswerDecidesWhatTheHeaderDraws) {
    // itemNotes is true just where prePaint is CDRF_NOTIFYITEMDRAW. In the other rows no item
    // stage is expected, so itemPrePaint has no effect there.
    struct Case {
        const char* name;
        LRESULT prePaint;
        LRESULT itemPrePaint;
        bool itemNotes;
        std::vector<std::u16string> captions;
    };
    const Case cases[] = {
        {"default", CDRF_DODEFAULT, CDRF_DODEFAULT, false, {u"우편", u"주소"}},
        {"items, default", CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT, true, {u"우편", u"주소"}},
        {"items, skipped", CDRF_NOTIFYITEMDRAW, CDRF_SKIPDEFAULT, true, {}},
        {"all skipped", CDRF_SKIPDEFAULT, CDRF_DODEFAULT, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        Rec().customDraw = [&c](const NMCUSTOMDRAW& nm) -> LRESULT {
            if (nm.dwDrawStage == CDDS_PREPAINT) {
                return c.prePaint;
            }
            return nm.dwDrawStage == CDDS_ITEMPREPAINT ? c.itemPrePaint : CDRF_DODEFAULT;
        };
        const std::vector<PaintRecord> records = Paint(m_header);
        // The two whole-header stages are expected for every answer, even when pre-paint returns
        // CDRF_SKIPDEFAULT.
        std::vector<seq::Msg> expected = {Stage(CDDS_PREERASE), Stage(CDDS_PREPAINT)};
        if (c.itemNotes) {
            expected.push_back(Stage(CDDS_ITEMPREPAINT, 0));
            expected.push_back(Stage(CDDS_ITEMPREPAINT, 1));
        }
        EXPECT_SEQUENCE(Events(), expected);
        EXPECT_EQ(Captions(records), c.captions);
        const std::vector<NMCUSTOMDRAW>& notes = Rec().customDraws;
        // notes[0] belongs to the pre-erase stage and notes[1] to pre-paint, whose rectangle spans
        // all 240 pixels and not just the 200 that the items cover.
        ASSERT_GE(notes.size(), 2u);
        EXPECT_EQ(notes[1].rc, (RECT{0, 0, 240, kHeaderHeight}));
        EXPECT_NE(notes[1].hdc, nullptr);
        if (c.itemNotes) {
            ASSERT_EQ(notes.size(), 4u);
            EXPECT_EQ(notes[2].rc, (RECT{0, 0, 50, kHeaderHeight}));
            EXPECT_EQ(notes[3].rc, (RECT{50, 0, 200, kHeaderHeight}));
        }
    }
}

TEST_F(HeaderCustomDrawTest, TheHandlerDrawsOnTheHeadersDcInDisplayOrder) {
    // The array maps position to column: column 1 comes first and takes 0 to 150, column 0 follows
    // at 150 to 200. The item stages must therefore arrive as 1, then 0.
    int order[2] = {1, 0};
    SendMessageW(m_list, LVM_SETCOLUMNORDERARRAY, 2, Lp(order));
    Rec().customDraw = [](const NMCUSTOMDRAW& nm) -> LRESULT {
        if (nm.dwDrawStage == CDDS_PREPAINT) {
            return CDRF_NOTIFYITEMDRAW;
        }
        if (nm.dwDrawStage == CDDS_ITEMPREPAINT) {
            HBRUSH brush = CreateSolidBrush(RGB(200, 255, 200));
            FillRect(nm.hdc, &nm.rc, brush);
            DeleteObject(brush);
            // Skipping the default drawing leaves the handler's fill as the item's final content,
            // which the pixel checks below rely on.
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    };
    const std::vector<PaintRecord> records = Paint(m_header);
    const std::vector<seq::Msg> expected = {Stage(CDDS_PREERASE), Stage(CDDS_PREPAINT),
                                            Stage(CDDS_ITEMPREPAINT, 1),
                                            Stage(CDDS_ITEMPREPAINT, 0)};
    EXPECT_SEQUENCE(Events(), expected);
    EXPECT_EQ(Rec().customDraws[2].rc, (RECT{0, 0, 150, kHeaderHeight}));
    EXPECT_EQ(Rec().customDraws[3].rc, (RECT{150, 0, 200, kHeaderHeight}));
    EXPECT_EQ(m_lastSurface.PixelAt(10, 5), RGB(200, 255, 200));
    // Rectangles exclude their right edge, so 199 is the last pixel of the item that ends at 200.
    EXPECT_EQ(m_lastSurface.PixelAt(199, 5), RGB(200, 255, 200));
    // Right of the captions the default fill stays.
    EXPECT_EQ(m_lastSurface.PixelAt(220, 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(HeaderCustomDrawTest, DefaultCaptionsAreAlignedByTheirFormat) {
    const std::vector<PaintRecord> records = Paint(m_header);
    std::vector<PaintRecord> texts;
    for (const PaintRecord& r : records) {
        if (r.op == PaintOp::DrawText) {
            texts.push_back(r);
        }
    }
    ASSERT_EQ(texts.size(), 2u);
    // DT_LEFT is zero and can't be tested as a bit; left alignment shows as neither DT_CENTER nor
    // DT_RIGHT being set.
    EXPECT_EQ(texts[0].format & (DT_CENTER | DT_RIGHT), DT_LEFT);
    EXPECT_EQ(texts[1].format & (DT_CENTER | DT_RIGHT), DT_RIGHT);
    // The second item spans 50 to 200; a margin of 6 pixels on both sides gives 56 to 194.
    EXPECT_EQ(texts[1].rect, (RECT{56, 0, 194, kHeaderHeight}));
    EXPECT_EQ(m_lastSurface.PixelAt(25, 9), GetSysColor(COLOR_BTNFACE));
}

TEST_F(HeaderCustomDrawTest, ItemsKeepTheirOrderAcrossInsertAndDelete) {
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_ORDER;
    item.pszText = const_cast<LPWSTR>(u"front");
    item.cxy = 30;
    item.iOrder = 0;
    // The message's index 2 becomes the item's index, while iOrder 0 makes it the leftmost. Index
    // and position are separate from here on.
    EXPECT_EQ(SendMessageW(m_header, HDM_INSERTITEMW, 2, Lp(&item)), 2);
    int order[3] = {};
    ASSERT_TRUE(SendMessageW(m_header, HDM_GETORDERARRAY, 3, Lp(order)));
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(SendMessageW(m_header, HDM_ORDERTOINDEX, 0, 0), 2);
    RECT rect{};
    ASSERT_TRUE(SendMessageW(m_header, HDM_GETITEMRECT, 0, Lp(&rect)));
    // Item 0 now starts after the 30 pixels of the new item, so it covers 30 to 80.
    EXPECT_EQ(rect, (RECT{30, 0, 80, kHeaderHeight}));
    // A count of 2 doesn't match the three items, so the order isn't handed out.
    EXPECT_FALSE(SendMessageW(m_header, HDM_GETORDERARRAY, 2, Lp(order)));

    EXPECT_TRUE(SendMessageW(m_header, HDM_DELETEITEM, 0, 0));
    ASSERT_TRUE(SendMessageW(m_header, HDM_GETORDERARRAY, 2, Lp(order)));
    // Deleting item 0 moves indexes 1 and 2 down to 0 and 1. The order {2, 0, 1} loses its 0 and
    // becomes {1, 0}, with "front" still leftmost, now as index 1.
    EXPECT_EQ(std::vector<int>(order, order + 2), (std::vector<int>{1, 0}));
    char16_t text[8] = {};
    item.mask = HDI_TEXT | HDI_ORDER;
    item.pszText = text;
    item.cchTextMax = 8;
    ASSERT_TRUE(SendMessageW(m_header, HDM_GETITEMW, 1, Lp(&item)));
    EXPECT_EQ(std::u16string(text), u"front");
    EXPECT_EQ(item.iOrder, 0);
    EXPECT_FALSE(SendMessageW(m_header, HDM_DELETEITEM, 2, 0));
}

// The header keeps no callback texts: LPSTR_TEXTCALLBACKW stands for an empty caption going in,
// and for no buffer coming out.
TEST_F(HeaderCustomDrawTest, ACallbackTextIsAnEmptyCaptionAndNoBuffer) {
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.cxy = 30;
    EXPECT_EQ(SendMessageW(m_header, HDM_INSERTITEMW, 2, Lp(&item)), 2);
    item.mask = HDI_TEXT;
    ASSERT_TRUE(SendMessageW(m_header, HDM_SETITEMW, 0, Lp(&item)));
    // The buffer starts with other text, so an empty result shows that the header wrote a
    // terminator.
    char16_t text[8] = u"old";
    item.pszText = text;
    item.cchTextMax = 8;
    for (int index : {0, 2}) {
        ASSERT_TRUE(SendMessageW(m_header, HDM_GETITEMW, index, Lp(&item)));
        EXPECT_EQ(std::u16string(text), u"");
        // Spoils the buffer again, so that the second read can't pass on the result of the first.
        text[0] = u'x';
    }
    // The callback constant is no valid address, so the call has to succeed without writing any
    // text through it.
    item.pszText = LPSTR_TEXTCALLBACKW;
    EXPECT_TRUE(SendMessageW(m_header, HDM_GETITEMW, 1, Lp(&item)));
}

} // namespace
} // namespace cctest
