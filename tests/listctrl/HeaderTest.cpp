/*
 * Checks which colours the list's header control holds and how it paints itself through
 * NM_CUSTOMDRAW. The plain tests set colours on objects that have no window and read them back
 * with ColorsOf. The HeaderDraw tests build a real list with four columns; Send passes one draw
 * stage to the list window, and the resulting calls land in m_surface, along with the number of
 * GDI objects alive at each. The last test paints the header through the driver instead, so there
 * the stages depend on what the handler returns.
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

struct BorderCase {
    COLORREF bk;
    COLORREF border;
};

// The border is the fill with 50 taken from each of its three colour bytes, stopping at zero. For
// 0x00C8FFC8, C8 (200) gives 96 (150) and FF (255) gives CD (205), hence 0x0096CD96. A byte of 49
// must give 0 and not wrap round to 255.
TEST(ColorHeader, SetColorsDerivesTheBorderFromTheFill) {
    const BorderCase cases[] = {
        {0x00C8FFC8, 0x0096CD96},                           // the main dialog's fill
        {0x00FFFFFF, 0x00CDCDCD}, {0x00323232, 0x00000000}, // bytes of exactly 50
        {0x00313131, 0x00000000},                           // bytes of 49
        {0x00003300, 0x00000100},                           // 51 gives 1, zero stays zero
        {0xFFC8FFC8, 0x0096CD96},                           // the top byte is not carried
        {0x7A000000, 0x00000000},
    };
    for (const BorderCase& c : cases) {
        ProbeHeader header;
        header.SetColors(c.bk, 0x00123456);
        HeaderColors colors = ColorsOf(header);
        EXPECT_EQ(colors.border, c.border) << std::hex << c.bk;
        // The fill is stored as given, so 0xFFC8FFC8 keeps its top byte here although the border
        // drops it.
        EXPECT_EQ(colors.bk, c.bk);
        EXPECT_EQ(colors.text, static_cast<COLORREF>(0x00123456));
    }
}

TEST(ColorHeader, TheConstructorsBorderIsItsOwn) {
    ProbeHeader header;
    HeaderColors colors = ColorsOf(header);
    EXPECT_EQ(colors.text, static_cast<COLORREF>(0x00011F45));
    EXPECT_EQ(colors.bk, static_cast<COLORREF>(0x00CFE4FF));
    EXPECT_EQ(colors.border, static_cast<COLORREF>(0x009BB9D1));
    // 0x009DB2CD is what SetColors would derive from this fill: CF, E4 and FF less 50 each. A
    // constructor that went through the same subtraction would fail here.
    EXPECT_NE(colors.border, static_cast<COLORREF>(0x009DB2CD));
}

// Both parameters are COLORREFs, so swapped arguments would still compile; the two different
// values make a swap show up.
TEST(ColorHeader, TheListPassesHeaderColorsInOrder) {
    ProbeList list;
    list.SetHeaderColors(0x00C8FFC8, 0x00000000);
    HeaderColors colors = ColorsOf(list.m_header);
    EXPECT_EQ(colors.bk, static_cast<COLORREF>(0x00C8FFC8));
    EXPECT_EQ(colors.text, static_cast<COLORREF>(0));
    EXPECT_EQ(colors.border, static_cast<COLORREF>(0x0096CD96));
}

// Records how many GDI objects were alive at each drawing call.
class CountingSurface : public ce::RecordingSurface {
  public:
    // The count is taken before the call is recorded, while the caller still holds its pen and
    // brush.
    void Rectangle(const RECT& rect, const ce::PenInfo* pen, const COLORREF* brush) override {
        m_live.push_back(GdiGetLiveObjectCount());
        RecordingSurface::Rectangle(rect, pen, brush);
    }
    void DrawText(const RECT& rect, std::u16string_view text, UINT format, const LOGFONTW& font,
                  COLORREF color, int bkMode, COLORREF bkColor) override {
        m_live.push_back(GdiGetLiveObjectCount());
        RecordingSurface::DrawText(rect, text, format, font, color, bkMode, bkColor);
    }
    // One entry for each Rectangle or DrawText, in call order.
    std::vector<int> m_live;
};

// The header's font: 20 px in the null driver, so one blank is 10 px wide.
constexpr int kBlank = 10;

class HeaderDraw : public ListFixture {
  protected:
    // The main dialog's two columns are both left-aligned, so a right-aligned and a centred one
    // are added to cover the other formats. The font goes in last because the header has to exist
    // first.
    void SetUp() override {
        ListFixture::SetUp();
        Bind();
        SetUpAsMainDialog();
        m_list.InsertColumn(2, u"오른쪽", LVCFMT_RIGHT, 60);
        m_list.InsertColumn(3, u"가운데", LVCFMT_CENTER, 60);
        m_header = m_list.GetHeaderCtrl()->GetSafeHwnd();
        ASSERT_NE(m_header, nullptr);
        LOGFONTW lf{};
        lf.lfHeight = -20;
        m_font = CreateFontIndirectW(&lf);
        SendMessageW(m_header, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    void TearDown() override {
        // The window goes first: WM_SETFONT does not hand over ownership, so the font must outlive
        // the header that uses it and is then deleted here.
        ListFixture::TearDown();
        DeleteObject(m_font);
    }
    // One NM_CUSTOMDRAW as the header sends it to the list window, which reflects it.
    LRESULT Send(DWORD stage, RECT rc, DWORD_PTR item) {
        // A fresh surface each time, so that the records and counts belong to this one
        // notification.
        m_surface = CountingSurface();
        HDC hdc = ce::CreateWindowDC(m_header, &m_surface);
        // Counted once the DC exists, so any rise during drawing comes from the handler alone.
        int live = GdiGetLiveObjectCount();
        m_live = live;
        // A marker colour; reading it back later shows whether the handler touched the DC's text
        // colour.
        SetTextColor(hdc, 0x00ABCDEF);
        NMCUSTOMDRAW nm{};
        nm.hdr = {m_header, static_cast<UINT_PTR>(GetDlgCtrlID(m_header)), NM_CUSTOMDRAW};
        nm.dwDrawStage = stage;
        nm.hdc = hdc;
        nm.rc = rc;
        nm.dwItemSpec = item;
        LRESULT result = SendMessageW(m_hList, WM_NOTIFY, static_cast<WPARAM>(nm.hdr.idFrom),
                                      reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(GdiGetLiveObjectCount(), live);
        // Has to be read before the DC is released.
        m_textColor = GetTextColor(hdc);
        ce::ReleaseWindowDC(hdc);
        return result;
    }
    RECT Box(int item) {
        RECT r{};
        EXPECT_TRUE(SendMessageW(m_header, HDM_GETITEMRECT, static_cast<WPARAM>(item),
                                 reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // The expected colours are those of SetUpAsMainDialog: its header fill, and the border derived
    // from it.
    void ExpectBox(const PaintRecord& r, const RECT& box) {
        EXPECT_EQ(r.op, PaintOp::Rectangle);
        EXPECT_EQ(r.rect.left, box.left);
        EXPECT_EQ(r.rect.top, box.top);
        EXPECT_EQ(r.rect.right, box.right);
        EXPECT_EQ(r.rect.bottom, box.bottom);
        EXPECT_TRUE(r.hasBrush);
        EXPECT_EQ(r.color, static_cast<COLORREF>(0x00C8FFC8));
        EXPECT_TRUE(r.hasPen);
        EXPECT_EQ(r.pen.style, PS_SOLID);
        EXPECT_EQ(r.pen.width, 1);
        EXPECT_EQ(r.pen.color, static_cast<COLORREF>(0x0096CD96));
    }

    HWND m_header = NULL;
    HFONT m_font = NULL;
    CountingSurface m_surface;
    int m_live = 0;
    COLORREF m_textColor = 0;
};

TEST_F(HeaderDraw, PrePaintAndPreEraseFillTheRectangleAndAskForItems) {
    for (DWORD stage : {CDDS_PREPAINT, CDDS_PREERASE}) {
        SCOPED_TRACE(stage);
        RECT rc{0, 0, 240, 22};
        // Without this return value the control would send no item stages, and the captions would
        // not be custom drawn.
        EXPECT_EQ(Send(stage, rc, 0), CDRF_NOTIFYITEMDRAW);
        auto records = m_surface.Of(PaintOp::Rectangle);
        ASSERT_EQ(records.size(), 1u);
        ExpectBox(records[0], rc);
        EXPECT_TRUE(m_surface.Of(PaintOp::DrawText).empty());
        // Brush and pen both alive while drawing, both gone after.
        EXPECT_EQ(m_surface.m_live, (std::vector<int>{m_live + 2}));
    }
}

// The caption's rectangle is the box less two blanks on either side and 2 px at the top. In the 50
// px column that takes 20 px from each side and leaves 10 px for the text.
TEST_F(HeaderDraw, ItemPrePaintDrawsTheBoxAndTheAlignedCaption) {
    struct {
        int item;
        const char16_t* text;
        UINT align;
    } const items[] = {{0, u"우편", DT_LEFT},
                       {1, u"주소", DT_LEFT},
                       {2, u"오른쪽", DT_RIGHT},
                       {3, u"가운데", DT_CENTER}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.item);
        RECT box = Box(it.item);
        EXPECT_EQ(Send(CDDS_ITEMPREPAINT, box, static_cast<DWORD_PTR>(it.item)), CDRF_SKIPDEFAULT);
        auto boxes = m_surface.Of(PaintOp::Rectangle);
        ASSERT_EQ(boxes.size(), 1u);
        ExpectBox(boxes[0], box);
        auto text = m_surface.Of(PaintOp::DrawText);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].text, it.text);
        EXPECT_EQ(text[0].format, it.align | DT_SINGLELINE | DT_VCENTER);
        EXPECT_EQ(text[0].rect.left, box.left + 2 * kBlank);
        EXPECT_EQ(text[0].rect.top, box.top + 2);
        EXPECT_EQ(text[0].rect.right, box.right - 2 * kBlank);
        EXPECT_EQ(text[0].rect.bottom, box.bottom);
        EXPECT_EQ(text[0].color, static_cast<COLORREF>(0));
        EXPECT_EQ(text[0].bkMode, TRANSPARENT);
        // The caption is in the header's own font.
        EXPECT_EQ(text[0].fontHeight, -20);
        // One entry for the box and one for the caption: the pen and brush are still alive when
        // the text is drawn, and no further object is created for it.
        EXPECT_EQ(m_surface.m_live, (std::vector<int>{m_live + 2, m_live + 2}));
    }
}

TEST_F(HeaderDraw, AnItemWithoutTextIsABoxAndStillSkipsTheDefault) {
    RECT box{300, 0, 360, 22};
    // The header has items 0 to 3, so 17 has no caption to fetch. The box must still be drawn in
    // the rectangle the notification carries.
    EXPECT_EQ(Send(CDDS_ITEMPREPAINT, box, 17), CDRF_SKIPDEFAULT);
    auto boxes = m_surface.Of(PaintOp::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectBox(boxes[0], box);
    EXPECT_TRUE(m_surface.Of(PaintOp::DrawText).empty());
}

TEST_F(HeaderDraw, OtherStagesAreLeftToTheControl) {
    for (DWORD stage :
         {CDDS_POSTPAINT, CDDS_POSTERASE, CDDS_ITEMPOSTPAINT, static_cast<DWORD>(0)}) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(Send(stage, RECT{0, 0, 50, 22}, 0), CDRF_DODEFAULT);
        EXPECT_TRUE(m_surface.Records().empty() || (m_surface.Of(PaintOp::Rectangle).empty() &&
                                                    m_surface.Of(PaintOp::DrawText).empty()));
        // The marker set in Send is still there, so the handler left the text colour alone.
        EXPECT_EQ(m_textColor, static_cast<COLORREF>(0x00ABCDEF));
    }
}

TEST_F(HeaderDraw, APaintOfTheHeaderIsAllOurs) {
    int live = GdiGetLiveObjectCount();
    // No notification is made up here; the control runs its own sequence, and the item boxes
    // appear only if the pre-paint answer asked for them.
    std::vector<PaintRecord> records = ce::PaintWindowForTest(m_header);
    EXPECT_EQ(GdiGetLiveObjectCount(), live);
    std::vector<PaintRecord> boxes, texts;
    for (const PaintRecord& r : records) {
        if (r.op == PaintOp::Rectangle) {
            boxes.push_back(r);
        }
        if (r.op == PaintOp::DrawText) {
            texts.push_back(r);
        }
    }
    RECT client{};
    GetClientRect(m_header, &client);
    // The whole header at the pre-erase and again at the pre-paint, then each caption box.
    ASSERT_EQ(boxes.size(), 6u);
    ExpectBox(boxes[0], client);
    ExpectBox(boxes[1], client);
    for (int i = 0; i < 4; i++) {
        ExpectBox(boxes[static_cast<std::size_t>(i) + 2], Box(i));
    }
    // Exactly one text per column: a default caption drawn on top of ours would raise the count.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, u"우편");
    EXPECT_EQ(texts[1].text, u"주소");
    EXPECT_EQ(texts[2].text, u"오른쪽");
    EXPECT_EQ(texts[3].text, u"가운데");
}

} // namespace
} // namespace listtest
