/*
 * Checks the peer behind a window by using the window through ordinary calls. The fixture creates
 * a visible 60 by 40 popup whose procedure fills the paint rectangle and draws the name of its
 * DC's font. Tests change the text, invalidate an area or set a font, then read the effect from
 * the peer's change list, its last painted surface or a fresh paint of the window.
 */
#include <gtest/gtest.h>

#include "gdi/GdiCore.h"
#include "null/NullDriver.h"
#include "null/NullPeer.h"
#include "user/WindowCore.h"

namespace {

// A window that fills its paint rectangle and writes the name of the font its DC starts with.
LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC hdc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        // Only the invalid area is filled, which lets a test tell repainted pixels from the rest.
        FillRect(hdc, &ps.rcPaint, brush);
        // The brush must be gone before painting ends, since a test compares the count of live GDI
        // objects before and after a paint.
        DeleteObject(brush);
        RECT r{0, 0, 50, 20};
        DrawTextW(hdc, ce::GetDCFont(hdc)->lfFaceName, -1, &r, DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_SETFONT) {
        // The window keeps only the handle, which is 0 until a font is set; whoever made the font
        // still has to delete it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    }
    if (msg == WM_GETFONT) {
        return static_cast<LRESULT>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class NullPeerTest : public ::testing::Test {
  protected:
    NullPeerTest() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PaintingProc;
        wc.lpszClassName = u"NullPeerTestWindow";
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, u"NullPeerTestWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    ~NullPeerTest() override { DestroyWindow(m_hwnd); }

    HWND m_hwnd;
};

TEST_F(NullPeerTest, WindowsGetNullPeersThatRecordChanges) {
    ce::NullPeer* peer = ce::GetNullPeer(m_hwnd);
    ASSERT_NE(peer, nullptr);
    SetWindowTextW(m_hwnd, u"w");
    EXPECT_TRUE(peer->Changes().empty()); // nothing is kept before recording starts
    peer->StartRecording();
    SetWindowTextW(m_hwnd, u"x");
    bool sawText = false;
    // One text entry anywhere is enough, so other changes recorded along with it do not matter.
    for (const ce::PeerCall& call : peer->Changes()) {
        sawText = sawText || call.what == ce::PeerChange::Text;
    }
    EXPECT_TRUE(sawText);
    peer->StopRecording();
    const std::size_t kept = peer->Changes().size();
    SetWindowTextW(m_hwnd, u"y");
    EXPECT_EQ(peer->Changes().size(), kept);
}

TEST_F(NullPeerTest, UpdatePaintsPendingAreaOnceWithoutLeakingObjects) {
    ce::NullPeer* peer = ce::GetNullPeer(m_hwnd);
    ASSERT_NE(peer, nullptr);
    // Settles any painting left over from creating the window, so that the counts taken next
    // belong to a window with nothing pending.
    peer->Update();
    int paints = peer->PaintCount();
    int live = GdiGetLiveObjectCount();

    RECT part{5, 6, 15, 16};
    InvalidateRect(m_hwnd, &part, TRUE);
    ASSERT_TRUE(peer->HasPendingPaint());
    peer->Update();
    EXPECT_EQ(peer->PaintCount(), paints + 1);
    EXPECT_FALSE(peer->HasPendingPaint());
    EXPECT_EQ(GdiGetLiveObjectCount(), live);
    const ce::RecordingSurface& painted = peer->LastPaint();
    // The right and bottom edges are exclusive: (5, 6) is the first pixel of the invalid area,
    // while (20, 20) lies outside it and must not have the brush colour.
    EXPECT_EQ(painted.PixelAt(5, 6), RGB(1, 2, 3));
    EXPECT_NE(painted.PixelAt(20, 20), RGB(1, 2, 3));

    // Nothing pending, nothing painted.
    peer->Update();
    EXPECT_EQ(peer->PaintCount(), paints + 1);
}

TEST_F(NullPeerTest, DcStartsWithTheWindowFont) {
    // Paints the window anew on each call and keeps only the drawn strings, leaving out the fill.
    auto texts = [&] {
        std::vector<std::u16string> out;
        for (const ce::PaintRecord& r : ce::PaintWindowForTest(m_hwnd)) {
            if (r.op == ce::PaintOp::DrawText) {
                out.push_back(r.text);
            }
        }
        return out;
    };
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"System"});
    LOGFONTW lf{};
    lf.lfHeight = -11;
    std::u16string_view face = u"Arial";
    // The copy adds no terminator; the zeroed structure supplies it after the five characters.
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"Arial"});
    // The window lets go of the font first, so it never holds a deleted handle.
    SendMessageW(m_hwnd, WM_SETFONT, 0, FALSE);
    EXPECT_TRUE(DeleteObject(font));
}

} // namespace
