// A parent window that records what a list view and its header send, and a report list in it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commctrl/CommCtrl.h"
#include "commctrl/HeaderCtrl.h"
#include "driver/CoreCalls.h"
#include "null/NullDriver.h"
#include "null/RecordingSurface.h"
#include "support/MessageSequence.h"
#include "user/WindowCore.h"

// Lets the test macros compare rectangles, while PrintTo makes a failure show the four edges. Both
// stay outside cctest so that lookup through RECT itself can find them.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace cctest {

constexpr int kListId = 1002;
constexpr int kFontHeight = 12; // null driver: a -12 font is 12 pixels high
// 16 pixels with the 12-pixel font; the header below comes to 18.
constexpr int kRowHeight = kFontHeight + 4;
constexpr int kHeaderHeight = kFontHeight + 6;

using seq::parent;
using seq::sent;

// What the parent answers and the structures it was handed; the messages themselves go to the
// fixture's message recorder.
struct Recorder {
    // These are flat copies: handles and pointers inside them may be stale once the message has
    // returned.
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<NMCUSTOMDRAW> customDraws;
    std::vector<NMITEMACTIVATE> activations;
    std::vector<NMHEADERW> headerNotes;
    // Filled in step with headerNotes, so the same index belongs to the same notification. Read
    // the item here and not through the pitem pointer kept in headerNotes.
    std::vector<HDITEMW> headerItems; // copies of NMHEADERW::pitem (mask 0 when none)
    std::vector<MEASUREITEMSTRUCT> measures;
    // When false, ParentProc still answers, but ListSpyProc passes everything straight to the
    // list, so the two hooks below no longer see what the header sends it.
    bool recording = true;
    // Answer to NM_CUSTOMDRAW from the header, by stage and item.
    std::function<LRESULT(const NMCUSTOMDRAW&)> customDraw;
    // Answer to other notifications (vetoes), by code.
    std::function<LRESULT(const NMHDR&)> answer;
    UINT measureHeight = 0; // nonzero: WM_MEASUREITEM answers with this height
    // The procedure the list had before ListSpyProc replaced it. There is one slot, so only one
    // list at a time can be spied on.
    WNDPROC listProc = nullptr;
};

// One instance shared by the window procedures, which are plain callbacks with no pointer to the
// fixture. It outlives each test, so SetUp and TearDown reset it.
inline Recorder& Rec() {
    static Recorder recorder;
    return recorder;
}

// Keeps a copy of the structure a notification carries, and the message itself.
inline void RecordNotify(HWND to, const NMHDR* hdr) {
    Recorder& r = Rec();
    const UINT code = hdr->code;
    // Other controls send these codes too, with a smaller structure; the class check keeps the
    // cast from reading past its end.
    if ((code == NM_CLICK || code == NM_DBLCLK) && ce::IsClass(hdr->hwndFrom, WC_LISTVIEWW)) {
        r.activations.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(hdr));
    } else if (code == NM_CUSTOMDRAW) {
        r.customDraws.push_back(*reinterpret_cast<const NMCUSTOMDRAW*>(hdr));
    } else if (code <= HDN_FIRST && code > HDN_FIRST - 100) {
        const auto* nm = reinterpret_cast<const NMHEADERW*>(hdr);
        r.headerNotes.push_back(*nm);
        // An empty item is stored when there is none, to keep the two lists aligned.
        r.headerItems.push_back(nm->pitem != nullptr ? *nm->pitem : HDITEMW{});
    }
    // Done for every code, including those whose structure is not copied above.
    seq::Record(to, WM_NOTIFY, static_cast<WPARAM>(hdr->idFrom), reinterpret_cast<LPARAM>(hdr));
}

inline LRESULT Answer(const NMHDR* hdr) {
    Recorder& r = Rec();
    // Without a customDraw hook, a custom draw notification falls through to the general hook, and
    // with neither the reply is 0.
    if (hdr->code == NM_CUSTOMDRAW && r.customDraw) {
        return r.customDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(hdr));
    }
    if (r.answer) {
        return r.answer(*hdr);
    }
    return 0;
}

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recorder& r = Rec();
    switch (msg) {
    case WM_NOTIFY:
        if (r.recording) {
            RecordNotify(hwnd, reinterpret_cast<const NMHDR*>(lParam));
        }
        return Answer(reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (r.recording) {
            seq::Record(hwnd, msg, wParam, lParam);
            r.draws.push_back(*dis);
        }
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Copied before the height is changed, so the record shows what the sender filled in. This
        // happens even while recording is off.
        r.measures.push_back(*mis);
        if (r.measureHeight != 0) {
            mis->itemHeight = r.measureHeight;
        }
        return TRUE;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Sits in front of the list view's procedure, as a subclassing framework would.
inline LRESULT CALLBACK ListSpyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recorder& r = Rec();
    if (msg == WM_NOTIFY && r.recording) {
        RecordNotify(hwnd, reinterpret_cast<const NMHDR*>(lParam));
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == NM_CUSTOMDRAW && r.customDraw) {
            return r.customDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(hdr));
        }
        if (hdr->code != NM_CUSTOMDRAW && r.answer) {
            if (const LRESULT veto = r.answer(*hdr); veto != 0) {
                return veto;
            }
        }
    }
    return CallWindowProcW(r.listProc, hwnd, msg, wParam, lParam);
}

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drops records and hooks left from an earlier test.
        Rec() = Recorder{};
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"CommctrlTestParent";
        RegisterClassW(&wc);
        m_parent = CreateWindowExW(0, u"CommctrlTestParent", u"parent", WS_POPUP | WS_VISIBLE, 0, 0,
                                   240, 320, nullptr, nullptr, nullptr, nullptr);
        // The result of RegisterClassW is not checked; a class that cannot be used shows up here.
        ASSERT_NE(m_parent, nullptr);
        m_rec.Name(m_parent, "parent");
        LOGFONTW lf{};
        lf.lfHeight = -kFontHeight;
        m_font = CreateFontIndirectW(&lf);
    }
    void TearDown() override {
        // A test may have destroyed the parent itself. The windows go before the font the list was
        // given, and the hooks are cleared last because they may refer to locals of the finished
        // test.
        if (IsWindow(m_parent)) {
            DestroyWindow(m_parent);
        }
        DeleteObject(m_font);
        Rec() = Recorder{};
    }

    // A report list at (0, 0) in the parent, its font 12 pixels high, its procedure spied on.
    HWND MakeList(DWORD style = 0, int width = 240, int height = 200) {
        m_list = CreateWindowExW(
            0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, width, height,
            m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
        EXPECT_NE(m_list, nullptr);
        SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        m_header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
        Rec().listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListSpyProc)));
        m_rec.Name(m_list, "list");
        m_rec.Name(m_header, "header");
        m_rec.Clear();
        return m_list;
    }

    int AddColumn(const char16_t* text, int width, int fmt = LVCFMT_LEFT) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = const_cast<LPWSTR>(text);
        col.cx = width;
        col.fmt = fmt;
        // The current column count is used as the index, so the column is appended: the first gets
        // 0, the next 1.
        const int count = static_cast<int>(SendMessageW(m_header, HDM_GETITEMCOUNT, 0, 0));
        return static_cast<int>(
            SendMessageW(m_list, LVM_INSERTCOLUMNW, count, reinterpret_cast<LPARAM>(&col)));
    }

    // Returns the index the list reports, which is the one to use afterwards: a sorting list may
    // place the row elsewhere than asked.
    int Insert(int index, const char16_t* text, LPARAM data = 0) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = data;
        return static_cast<int>(
            SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    BOOL SetText(int index, int sub, const char16_t* text) {
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = const_cast<LPWSTR>(text);
        return static_cast<BOOL>(
            SendMessageW(m_list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item)));
    }

    std::u16string Text(int index, int sub = 0) {
        // Room for 299 characters and the terminator. It starts zeroed, so the result is empty if
        // the list writes nothing.
        char16_t buffer[300] = {};
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = 300;
        SendMessageW(m_list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    int Count() { return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0)); }

    UINT State(int index, UINT mask = 0xFFFF) {
        return static_cast<UINT>(SendMessageW(m_list, LVM_GETITEMSTATE, index, mask));
    }

    // Only the bits set in mask change; a state bit outside it has no effect.
    BOOL SetState(int index, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        return static_cast<BOOL>(
            SendMessageW(m_list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item)));
    }

    RECT ItemRect(int index, int code) {
        RECT rect{};
        // The left field passes the LVIR_ code in and comes back as the rectangle's left edge.
        rect.left = code;
        EXPECT_TRUE(SendMessageW(m_list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    RECT SubItemRect(int index, int sub, int code) {
        RECT rect{};
        rect.left = code;
        // This message takes two inputs in the rectangle: the code in left and the column in top.
        rect.top = sub;
        EXPECT_TRUE(
            SendMessageW(m_list, LVM_GETSUBITEMRECT, index, reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    // Paints a window on a fresh recording surface, as its peer would.
    std::vector<ce::PaintRecord> Paint(HWND hwnd) {
        RECT client{};
        GetClientRect(hwnd, &client);
        ce::RecordingSurface surface(static_cast<int>(client.right),
                                     static_cast<int>(client.bottom));
        {
            ce::PaintScope scope(hwnd, surface, client);
            SendMessageW(hwnd, WM_PAINT, 0, 0);
        }
        m_lastSurface = surface;
        return surface.Records();
    }

    // Row numbers in the order their WM_DRAWITEM arrived, repeats included, since the records were
    // last cleared.
    std::vector<int> DrawnRows() {
        std::vector<int> rows;
        for (const DRAWITEMSTRUCT& dis : Rec().draws) {
            rows.push_back(static_cast<int>(dis.itemID));
        }
        return rows;
    }

    const std::vector<seq::Msg>& Events() const { return m_rec.Messages(); }

    // Clears what was recorded but keeps the hooks, the measure height and listProc. Assigning a
    // new Recorder here would lose listProc, which ListSpyProc needs for as long as the list
    // exists.
    void ClearRecords() {
        Recorder& r = Rec();
        m_rec.Clear();
        r.draws.clear();
        r.customDraws.clear();
        r.activations.clear();
        r.headerNotes.clear();
        r.headerItems.clear();
        r.measures.clear();
    }

    // Holds the message sequence; the copied structures are in Rec(), so both have to be cleared
    // together.
    seq::Recorder m_rec;
    HWND m_parent = nullptr;
    HWND m_list = nullptr;
    HWND m_header = nullptr;
    HFONT m_font = nullptr;
    ce::RecordingSurface m_lastSurface;
};

inline LPARAM Lp(const void* p) {
    return reinterpret_cast<LPARAM>(p);
}

} // namespace cctest
