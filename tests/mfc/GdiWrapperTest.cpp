// The GDI wrappers: a paint through CPaintDC leaves no object behind.
#include "MfcTestSupport.h"

#include "null/RecordingSurface.h"

namespace {

using mfctest::MfcTest;

// Uses a brush, a pen and a font through one CPaintDC and keeps two results in members, since the
// DC and the drawing objects are locals of OnPaint and are gone before the test can look at them.
class CPaintedWnd : public CWnd {
  public:
    void OnPaint() {
        CPaintDC dc(this);
        int saved = dc.SaveDC();
        CRect client;
        GetClientRect(client);
        CBrush fill(RGB(200, 255, 200));
        dc.FillRect(client, &fill);
        CBrush brush(RGB(1, 2, 3));
        CPen pen(PS_SOLID, 1, RGB(150, 205, 150));
        // SelectObject hands back the object it displaces. Selecting those back below means
        // neither brush nor pen is still in the DC when its destructor runs; dc was declared
        // first, so it is destroyed last.
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.Rectangle(CRect(1, 1, 20, 10));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        LOGFONTW lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        std::u16string face = u"Arial";
        // Copies five characters and no terminator; the zero that ends the name comes from the
        // lf{} initialisation.
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        CSize blank = dc.GetTextExtent(u" ", 1);
        m_blankWidth = blank.cx;
        CRect text(0, 20, 100, 40);
        dc.DrawText(CString(u"우편"), text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        dc.SelectObject(oldFont);
        dc.RestoreDC(saved);
        m_paintDc = dc.m_hDC;
    }
    int m_blankWidth = 0;
    HDC m_paintDc = NULL;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(MfcTest, APaintThroughTheWrappersDeletesEveryObject) {
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50,
                             NULL, 0));
    // Counted after the window exists, so the comparison covers just what the paint creates and
    // deletes.
    int live = GdiGetLiveObjectCount();
    std::vector<ce::PaintRecord> records = ce::PaintWindowForTest(wnd.m_hWnd);
    EXPECT_EQ(GdiGetLiveObjectCount(), live);
    EXPECT_NE(wnd.m_paintDc, nullptr);
    // Font of 11 pixels in the null driver: a blank is 5 wide.
    EXPECT_EQ(wnd.m_blankWidth, 5);

    // A Rectangle record is expected to carry the brush's colour, RGB(1, 2, 3), not the pen's.
    auto has = [&](ce::PaintOp op, COLORREF color) {
        for (const ce::PaintRecord& r : records) {
            if (r.op == op && r.color == color) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has(ce::PaintOp::FillRect, RGB(200, 255, 200)));
    EXPECT_TRUE(has(ce::PaintOp::Rectangle, RGB(1, 2, 3)));
    // The flag is needed because the checks inside the loop do not run when no record matches.
    bool drewText = false;
    for (const ce::PaintRecord& r : records) {
        if (r.op == ce::PaintOp::DrawText && r.text == u"우편") {
            drewText = true;
            EXPECT_EQ(r.face, u"Arial");
            EXPECT_EQ(r.fontHeight, -11);
            EXPECT_EQ(r.bkMode, TRANSPARENT);
        }
    }
    EXPECT_TRUE(drewText);
}

TEST_F(MfcTest, GdiObjectsBelongToTheirWrapperUntilDetached) {
    int live = GdiGetLiveObjectCount();
    HGDIOBJ kept = NULL;
    {
        CBrush owned(RGB(1, 1, 1));
        CPen pen;
        EXPECT_TRUE(pen.CreatePen(PS_SOLID, 1, RGB(2, 2, 2)));
        EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, RGB(2, 2, 2))); // holds one already
        CBrush detached(RGB(3, 3, 3));
        kept = detached.Detach();
        // The three are owned, pen and the detached brush: the refused second CreatePen adds none,
        // and Detach gives up ownership without deleting. When the block ends, owned and pen go,
        // which leaves live + 1 until DeleteObject(kept).
        EXPECT_EQ(GdiGetLiveObjectCount(), live + 3);
        // A temporary wrapper owns nothing.
        CBrush* temporary = CBrush::FromHandle(static_cast<HBRUSH>(kept));
        EXPECT_EQ(temporary->m_hObject, kept);
        EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(kept)), temporary);
    }
    EXPECT_EQ(GdiGetLiveObjectCount(), live + 1);
    EXPECT_TRUE(::DeleteObject(kept));
    EXPECT_EQ(GdiGetLiveObjectCount(), live);
}

} // namespace
