// Expected-message tables: a recorder of the messages windows receive, and one check that
// compares them to a table and reports the first place where they part.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commctrl/CommCtrl.h"
#include "user/WindowCore.h"

namespace seq {

enum Flag : unsigned {
    sent = 1u << 0,     // through SendMessage (every entry without `posted`)
    posted = 1u << 1,   // dispatched from the queue
    parent = 1u << 2,   // a child's notification arriving at its parent
    optional = 1u << 3, // may be missing from what happened
    lparam = 1u << 4,   // lParam must match as well
    anycode = 1u << 5,  // wParam carries a handle or a pointer: not compared
    kHowFlags = sent | posted | parent,
};

// One message, as a table expects it or as the recorder saw it.
struct Msg {
    UINT message = 0;
    unsigned flags = sent;
    HWND to = nullptr;   // the receiver; an entry may name it by `who` instead
    WPARAM code = 0;     // wParam; for WM_NOTIFY the notification code
    HWND from = nullptr; // hwndFrom, WM_COMMAND's control, hwndItem, WM_CTLCOLOR*'s window
    int item = 0;        // iItem, itemID, or a custom-draw stage
    int subItem = 0;     // iSubItem, or a custom-draw item
    LPARAM lParam = 0;   // compared when the entry has `lparam`
    std::string who{};   // the window's name or the object that saw it; compared when given
};

// A message that did not reach a window procedure: an object's handler, a callback.
inline Msg Note(std::string who, UINT message, WPARAM code = 0, HWND to = nullptr,
                HWND from = nullptr) {
    return Msg{message, sent, to, code, from, 0, 0, 0, std::move(who)};
}

inline const std::map<UINT, const char*>& MessageNames() {
#define SEQ_NAME(x)                                                                                \
    { x, #x }
    static const std::map<UINT, const char*> names = {
        SEQ_NAME(WM_NULL),
        SEQ_NAME(WM_CREATE),
        SEQ_NAME(WM_DESTROY),
        SEQ_NAME(WM_MOVE),
        SEQ_NAME(WM_SIZE),
        SEQ_NAME(WM_ACTIVATE),
        SEQ_NAME(WM_SETFOCUS),
        SEQ_NAME(WM_KILLFOCUS),
        SEQ_NAME(WM_ENABLE),
        SEQ_NAME(WM_SETREDRAW),
        SEQ_NAME(WM_SETTEXT),
        SEQ_NAME(WM_GETTEXT),
        SEQ_NAME(WM_GETTEXTLENGTH),
        SEQ_NAME(WM_PAINT),
        SEQ_NAME(WM_CLOSE),
        SEQ_NAME(WM_QUIT),
        SEQ_NAME(WM_ERASEBKGND),
        SEQ_NAME(WM_SETTINGCHANGE),
        SEQ_NAME(WM_SHOWWINDOW),
        SEQ_NAME(WM_ACTIVATEAPP),
        SEQ_NAME(WM_SETCURSOR),
        SEQ_NAME(WM_MOUSEACTIVATE),
        SEQ_NAME(WM_DRAWITEM),
        SEQ_NAME(WM_MEASUREITEM),
        SEQ_NAME(WM_NEXTDLGCTL),
        SEQ_NAME(WM_SETFONT),
        SEQ_NAME(WM_GETFONT),
        SEQ_NAME(WM_WINDOWPOSCHANGED),
        SEQ_NAME(WM_NOTIFY),
        SEQ_NAME(WM_SETICON),
        SEQ_NAME(WM_GETICON),
        SEQ_NAME(WM_NCCREATE),
        SEQ_NAME(WM_NCDESTROY),
        SEQ_NAME(WM_NCHITTEST),
        SEQ_NAME(WM_GETDLGCODE),
        SEQ_NAME(WM_KEYDOWN),
        SEQ_NAME(WM_KEYUP),
        SEQ_NAME(WM_CHAR),
        SEQ_NAME(WM_INITDIALOG),
        SEQ_NAME(WM_COMMAND),
        SEQ_NAME(WM_SYSCOMMAND),
        SEQ_NAME(WM_TIMER),
        SEQ_NAME(WM_HSCROLL),
        SEQ_NAME(WM_VSCROLL),
        SEQ_NAME(WM_CTLCOLORSTATIC),
        SEQ_NAME(WM_CTLCOLORBTN),
        SEQ_NAME(WM_CTLCOLORDLG),
        SEQ_NAME(WM_CTLCOLOREDIT),
        SEQ_NAME(WM_MOUSEMOVE),
        SEQ_NAME(WM_LBUTTONDOWN),
        SEQ_NAME(WM_LBUTTONUP),
        SEQ_NAME(WM_LBUTTONDBLCLK),
        SEQ_NAME(WM_MOUSEWHEEL),
        SEQ_NAME(WM_CAPTURECHANGED),
        SEQ_NAME(BM_CLICK),
        SEQ_NAME(BM_SETSTYLE),
        SEQ_NAME(BM_GETSTATE),
        SEQ_NAME(BM_SETSTATE),
        SEQ_NAME(CB_GETEDITSEL),
        SEQ_NAME(CB_LIMITTEXT),
        SEQ_NAME(CB_SETEDITSEL),
        SEQ_NAME(CB_ADDSTRING),
        SEQ_NAME(CB_DELETESTRING),
        SEQ_NAME(CB_GETCOUNT),
        SEQ_NAME(CB_GETCURSEL),
        SEQ_NAME(CB_GETLBTEXT),
        SEQ_NAME(CB_GETLBTEXTLEN),
        SEQ_NAME(CB_INSERTSTRING),
        SEQ_NAME(CB_RESETCONTENT),
        SEQ_NAME(CB_FINDSTRINGEXACT),
        SEQ_NAME(CB_SETCURSEL),
        SEQ_NAME(CB_SHOWDROPDOWN),
        SEQ_NAME(CB_GETITEMDATA),
        SEQ_NAME(CB_SETITEMDATA),
        SEQ_NAME(CB_GETDROPPEDCONTROLRECT),
        SEQ_NAME(CB_GETITEMHEIGHT),
        SEQ_NAME(CB_GETDROPPEDSTATE),
        SEQ_NAME(HDM_GETITEMCOUNT),
        SEQ_NAME(HDM_INSERTITEMW),
        SEQ_NAME(HDM_DELETEITEM),
        SEQ_NAME(HDM_GETITEMW),
        SEQ_NAME(HDM_SETITEMW),
        SEQ_NAME(HDM_GETITEMRECT),
        SEQ_NAME(HDM_ORDERTOINDEX),
        SEQ_NAME(HDM_GETORDERARRAY),
        SEQ_NAME(HDM_SETORDERARRAY),
        SEQ_NAME(LVM_GETBKCOLOR),
        SEQ_NAME(LVM_SETBKCOLOR),
        SEQ_NAME(LVM_GETIMAGELIST),
        SEQ_NAME(LVM_SETIMAGELIST),
        SEQ_NAME(LVM_GETITEMCOUNT),
        SEQ_NAME(LVM_DELETEITEM),
        SEQ_NAME(LVM_DELETEALLITEMS),
        SEQ_NAME(LVM_GETNEXTITEM),
        SEQ_NAME(LVM_GETITEMRECT),
        SEQ_NAME(LVM_HITTEST),
        SEQ_NAME(LVM_ENSUREVISIBLE),
        SEQ_NAME(LVM_SCROLL),
        SEQ_NAME(LVM_REDRAWITEMS),
        SEQ_NAME(LVM_DELETECOLUMN),
        SEQ_NAME(LVM_GETCOLUMNWIDTH),
        SEQ_NAME(LVM_SETCOLUMNWIDTH),
        SEQ_NAME(LVM_GETHEADER),
        SEQ_NAME(LVM_GETTOPINDEX),
        SEQ_NAME(LVM_GETCOUNTPERPAGE),
        SEQ_NAME(LVM_SETITEMSTATE),
        SEQ_NAME(LVM_GETITEMSTATE),
        SEQ_NAME(LVM_SETITEMCOUNT),
        SEQ_NAME(LVM_SORTITEMS),
        SEQ_NAME(LVM_GETSELECTEDCOUNT),
        SEQ_NAME(LVM_GETSUBITEMRECT),
        SEQ_NAME(LVM_SUBITEMHITTEST),
        SEQ_NAME(LVM_SETCOLUMNORDERARRAY),
        SEQ_NAME(LVM_GETCOLUMNORDERARRAY),
        SEQ_NAME(LVM_SETEXTENDEDLISTVIEWSTYLE),
        SEQ_NAME(LVM_GETEXTENDEDLISTVIEWSTYLE),
        SEQ_NAME(LVM_GETITEMW),
        SEQ_NAME(LVM_SETITEMW),
        SEQ_NAME(LVM_INSERTITEMW),
        SEQ_NAME(LVM_GETCOLUMNW),
        SEQ_NAME(LVM_SETCOLUMNW),
        SEQ_NAME(LVM_INSERTCOLUMNW),
        SEQ_NAME(LVM_GETITEMTEXTW),
        SEQ_NAME(LVM_SETITEMTEXTW),
    };
    return names;
}

inline const std::map<UINT, const char*>& NotificationNames() {
    static const std::map<UINT, const char*> names = {
        SEQ_NAME(NM_CLICK),         SEQ_NAME(NM_DBLCLK),          SEQ_NAME(NM_RETURN),
        SEQ_NAME(NM_RCLICK),        SEQ_NAME(NM_SETFOCUS),        SEQ_NAME(NM_KILLFOCUS),
        SEQ_NAME(NM_CUSTOMDRAW),    SEQ_NAME(HDN_ITEMCHANGINGW),  SEQ_NAME(HDN_ITEMCHANGEDW),
        SEQ_NAME(HDN_ITEMCLICKW),   SEQ_NAME(HDN_BEGINTRACKW),    SEQ_NAME(HDN_ENDTRACKW),
        SEQ_NAME(HDN_TRACKW),       SEQ_NAME(HDN_BEGINDRAG),      SEQ_NAME(HDN_ENDDRAG),
        SEQ_NAME(LVN_ITEMCHANGING), SEQ_NAME(LVN_ITEMCHANGED),    SEQ_NAME(LVN_INSERTITEM),
        SEQ_NAME(LVN_DELETEITEM),   SEQ_NAME(LVN_DELETEALLITEMS), SEQ_NAME(LVN_COLUMNCLICK),
        SEQ_NAME(LVN_BEGINDRAG),    SEQ_NAME(LVN_KEYDOWN),        SEQ_NAME(HDN_DIVIDERDBLCLICKW),
    };
    return names;
}
#undef SEQ_NAME

inline std::string Hex(unsigned long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", value);
    return buffer;
}

inline std::string MessageName(UINT message) {
    const auto& names = MessageNames();
    if (auto it = names.find(message); it != names.end()) {
        return it->second;
    }
    if (message == DM_GETDEFID || message == DM_SETDEFID) {
        // Private messages of dialogs, which other classes may use for their own.
        return "WM_USER+" + std::to_string(message - WM_USER) +
               (message == DM_GETDEFID ? " (DM_GETDEFID)" : " (DM_SETDEFID)");
    }
    if (message >= WM_APP) {
        return "WM_APP+" + std::to_string(message - WM_APP);
    }
    if (message >= WM_USER) {
        return "WM_USER+" + std::to_string(message - WM_USER);
    }
    return Hex(message);
}

inline std::string CodeName(const Msg& m) {
    if (m.message == WM_NOTIFY) {
        const auto& names = NotificationNames();
        if (auto it = names.find(static_cast<UINT>(m.code)); it != names.end()) {
            return it->second;
        }
        return std::to_string(static_cast<int>(m.code));
    }
    if (m.message == WM_COMMAND) {
        return "id " + std::to_string(LOWORD(m.code)) + " code " + std::to_string(HIWORD(m.code));
    }
    return Hex(m.code);
}

// Names of windows in reports, set by the recorder that knows them.
inline std::map<HWND, std::string>& WindowNames() {
    static std::map<HWND, std::string> names;
    return names;
}

inline std::string WindowName(HWND hwnd) {
    if (auto it = WindowNames().find(hwnd); it != WindowNames().end()) {
        return it->second;
    }
    return Hex(reinterpret_cast<unsigned long long>(hwnd));
}

inline std::string Describe(const Msg& m) {
    std::ostringstream out;
    out << MessageName(m.message) << ((m.flags & posted) ? " posted" : " sent");
    if (m.to != nullptr || (m.flags & parent)) {
        out << " to " << ((m.flags & parent) ? "parent " : "")
            << (m.to != nullptr ? WindowName(m.to) : "");
    }
    if (!m.who.empty()) {
        out << " [" << m.who << "]";
    }
    if (!(m.flags & anycode)) {
        out << ", " << CodeName(m);
    }
    if (m.from != nullptr) {
        out << ", from " << WindowName(m.from);
    }
    if (m.item != 0 || m.subItem != 0) {
        out << ", item " << m.item << "/" << m.subItem;
    }
    if (m.flags & lparam) {
        out << ", lParam " << Hex(static_cast<unsigned long long>(m.lParam));
    }
    return out.str();
}

inline void PrintTo(const Msg& m, std::ostream* os) {
    *os << Describe(m);
}

// What of an actual message differs from an entry; empty when it matches.
inline std::string Difference(const Msg& want, const Msg& got) {
    std::string diff;
    auto add = [&](const char* what) { diff += diff.empty() ? what : std::string(", ") + what; };
    if (want.message != got.message) {
        add("message");
    }
    if (want.to != nullptr && want.to != got.to) {
        add("window");
    }
    if (!want.who.empty() && want.who != got.who) {
        add("receiver");
    }
    if ((want.flags & posted) != (got.flags & posted)) {
        add("sent/posted");
    }
    if ((want.flags & parent) != (got.flags & parent)) {
        add("parent");
    }
    if (!(want.flags & anycode) && want.code != got.code) {
        add("code");
    }
    if (want.from != nullptr && want.from != got.from) {
        add("sender");
    }
    if (want.item != got.item || want.subItem != got.subItem) {
        add("item");
    }
    if ((want.flags & lparam) && want.lParam != got.lParam) {
        add("lParam");
    }
    return diff;
}

// A table made of groups, in order.
inline std::vector<Msg> Join(std::initializer_list<std::vector<Msg>> groups) {
    std::vector<Msg> all;
    for (const std::vector<Msg>& group : groups) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

// The one check: every entry in order, optional ones skipped when absent, nothing left over.
inline ::testing::AssertionResult Matches(const std::vector<Msg>& actual,
                                          const std::vector<Msg>& expected) {
    auto context = [&](std::size_t mark) {
        std::ostringstream out;
        out << "\nwhat happened:";
        for (std::size_t i = 0; i < actual.size(); ++i) {
            out << "\n" << (i == mark ? " > " : "   ") << i << ": " << Describe(actual[i]);
        }
        return out.str();
    };
    std::size_t at = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Msg& want = expected[i];
        if (want.to == nullptr && want.who.empty()) {
            return ::testing::AssertionFailure()
                   << "entry " << i << " (" << Describe(want) << ") names no receiver";
        }
        if (at < actual.size() && Difference(want, actual[at]).empty()) {
            ++at;
            continue;
        }
        if (want.flags & optional) {
            continue;
        }
        if (at >= actual.size()) {
            return ::testing::AssertionFailure()
                   << "entry " << i << " missing: expected " << Describe(want)
                   << ", but nothing more happened" << context(at);
        }
        return ::testing::AssertionFailure()
               << "entry " << i << " differs at message " << at << " ("
               << Difference(want, actual[at]) << ")\n  expected " << Describe(want)
               << "\n  actual   " << Describe(actual[at]) << context(at);
    }
    if (at < actual.size()) {
        return ::testing::AssertionFailure() << "unexpected message " << at << " after the last "
                                             << "entry: " << Describe(actual[at]) << context(at);
    }
    return ::testing::AssertionSuccess();
}

// The fields a recorded message is compared by, read from its parameters.
inline Msg Decode(HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
    Msg m{message, sent, to, wParam};
    m.lParam = lParam;
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        const UINT code = hdr->code;
        m.code = code;
        m.from = hdr->hwndFrom;
        if (code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED || code == LVN_COLUMNCLICK ||
            code == LVN_INSERTITEM || code == LVN_DELETEITEM || code == LVN_DELETEALLITEMS) {
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
            m.item = nm->iItem;
            m.subItem = nm->iSubItem;
        } else if ((code == NM_CLICK || code == NM_DBLCLK) &&
                   ce::IsClass(hdr->hwndFrom, WC_LISTVIEWW)) {
            const auto* nm = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
            m.item = nm->iItem;
            m.subItem = nm->iSubItem;
        } else if (code == NM_CUSTOMDRAW) {
            const auto* nm = reinterpret_cast<const NMCUSTOMDRAW*>(hdr);
            m.item = static_cast<int>(nm->dwDrawStage);
            m.subItem = static_cast<int>(nm->dwItemSpec);
        } else if (code <= HDN_FIRST && code > HDN_FIRST - 100) {
            m.item = reinterpret_cast<const NMHEADERW*>(hdr)->iItem;
        }
    } else if (message == WM_COMMAND || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN ||
               message == WM_CTLCOLOREDIT || message == WM_CTLCOLORDLG) {
        m.from = reinterpret_cast<HWND>(lParam);
    } else if (message == WM_DRAWITEM && lParam != 0) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        m.from = dis->hwndItem;
        m.item = static_cast<int>(dis->itemID);
    }
    if (m.from != nullptr && m.from != to && GetParent(m.from) == to) {
        m.flags |= parent;
    }
    return m;
}

// Keeps the messages of the windows it is told about, while it lives. Spied windows keep
// their spy after it has gone (a later subclass may call it); it then only passes messages on.
class Recorder {
  public:
    Recorder() : m_outer(Active()) { Active() = this; }
    ~Recorder() {
        if (m_hooked) {
            ce::SetCreateHook(m_previousHook);
        }
        Active() = m_outer;
        for (const auto& [hwnd, name] : m_named) {
            WindowNames().erase(hwnd);
        }
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    static Recorder*& Active() {
        static Recorder* active = nullptr;
        return active;
    }

    // A name for reports and for entries that name windows by `who`.
    void Name(HWND hwnd, std::string name) {
        WindowNames()[hwnd] = name;
        m_named[hwnd] = std::move(name);
    }
    // Keeps only these messages (before the first call: every message).
    void Watch(std::initializer_list<UINT> messages) { m_watched.insert(messages); }
    void Pause(bool paused) { m_paused = paused; }

    // Puts the spy in front of the window's procedure: it sees what the window's procedure
    // sees, and what an object that subclasses the window later passes on. A window is spied
    // on once; spying again leaves the spy where it is.
    void Spy(HWND hwnd) {
        if (SpiedProcs().count(hwnd) != 0) {
            return;
        }
        SpiedProcs()[hwnd] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
    }
    // The window and every window under it.
    void SpyTree(HWND root) {
        Spy(root);
        for (HWND child = GetWindow(root, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            SpyTree(child);
        }
    }
    // Every window created from now on, from its first message.
    void SpyNew() {
        m_hooked = true;
        m_previousHook = ce::SetCreateHook([this](HWND hwnd) {
            if (m_previousHook) {
                m_previousHook(hwnd);
            }
            Spy(hwnd);
        });
    }

    // Posts as a driver posts input; the message is marked posted when it is dispatched.
    BOOL Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        m_pending.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
        return PostMessageW(hwnd, message, wParam, lParam);
    }

    void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        bool wasPosted = false;
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->hwnd == hwnd && it->message == message && it->wParam == wParam &&
                it->lParam == lParam) {
                m_pending.erase(it);
                wasPosted = true;
                break;
            }
        }
        if (m_paused || (!m_watched.empty() && m_watched.count(message) == 0)) {
            return;
        }
        Msg m = Decode(hwnd, message, wParam, lParam);
        if (wasPosted) {
            m.flags = (m.flags & ~sent) | posted;
        }
        if (auto it = m_named.find(hwnd); it != m_named.end()) {
            m.who = it->second;
        }
        m_messages.push_back(std::move(m));
    }
    // What an object's handler saw, for flows that run past the window procedures.
    void Record(Msg note) {
        if (!m_paused) {
            m_messages.push_back(std::move(note));
        }
    }

    const std::vector<Msg>& Messages() const { return m_messages; }
    std::vector<Msg> Only(std::initializer_list<UINT> messages, HWND to = nullptr) const {
        std::vector<Msg> kept;
        for (const Msg& m : m_messages) {
            if (std::find(messages.begin(), messages.end(), m.message) != messages.end() &&
                (to == nullptr || m.to == to)) {
                kept.push_back(m);
            }
        }
        return kept;
    }
    int Count(UINT message, HWND to = nullptr) const {
        return static_cast<int>(Only({message}, to).size());
    }
    void Clear() { m_messages.clear(); }

  private:
    static std::map<HWND, WNDPROC>& SpiedProcs() {
        static std::map<HWND, WNDPROC> procs;
        return procs;
    }
    static LRESULT CALLBACK SpyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto it = SpiedProcs().find(hwnd);
        if (it == SpiedProcs().end()) {
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        const WNDPROC next = it->second;
        if (Active() != nullptr) {
            Active()->Record(hwnd, message, wParam, lParam);
        }
        const LRESULT result = CallWindowProcW(next, hwnd, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SpiedProcs().erase(hwnd);
        }
        return result;
    }

    Recorder* m_outer;
    ce::CreateHook m_previousHook;
    bool m_hooked = false;
    std::map<HWND, std::string> m_named;
    std::set<UINT> m_watched;
    std::vector<MSG> m_pending;
    std::vector<Msg> m_messages;
    bool m_paused = false;
};

// For window procedures of the tests' own classes: records to the active recorder, if any.
inline void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Recorder* recorder = Recorder::Active()) {
        recorder->Record(hwnd, message, wParam, lParam);
    }
}
inline void Record(Msg note) {
    if (Recorder* recorder = Recorder::Active()) {
        recorder->Record(std::move(note));
    }
}

} // namespace seq

// Checks what happened against a table; more may be streamed into the failure message.
#define EXPECT_SEQUENCE(actual, ...)                                                               \
    switch (0)                                                                                     \
    case 0:                                                                                        \
    default:                                                                                       \
        if (const ::testing::AssertionResult seq_result =                                          \
                ::seq::Matches((actual), std::vector<::seq::Msg>(__VA_ARGS__))) {                  \
        } else                                                                                     \
            ADD_FAILURE() << seq_result.message() << "\n"
