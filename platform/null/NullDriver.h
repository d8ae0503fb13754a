// The driver without a display, for core tests and the command-line companion.
//
// Text metrics: a font is h = |lfHeight| pixels high (12 when lfHeight is 0). A wide
// character (Hangul, CJK, full-width forms) is h pixels wide, any other character h / 2
// (at least 1); a surrogate pair counts as one wide character. Height h, ascent h - h / 4,
// descent h / 4, no leading, average width h / 2, maximum width h. Weight and face do not
// matter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/Driver.h"

namespace ce {

struct MessageBoxCall {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
};

struct MenuCall {
    HWND owner;
    POINT at;
    std::vector<MenuEntry> entries;
};

struct HoldRingCall {
    POINT center;
    int lit;
    int total;
};

class NullDriver : public IDriver {
  public:
    static NullDriver& Instance();

    std::unique_ptr<IWindowPeer> CreatePeer(HWND hwnd) override;
    FontMetrics GetFontMetrics(const LOGFONTW& font) override;
    SIZE MeasureText(const LOGFONTW& font, std::u16string_view text) override;
    bool WaitForEvents() override;
    void Wake() override;
    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                   UINT type) override;
    void SetCursor(CursorKind cursor) override;
    // Runs what WaitForEvents runs; with nothing there the time has passed at once.
    bool WaitForEventsFor(DWORD milliseconds) override;
    bool PointerDown() override { return m_pointerDown; }
    void ShowHoldRing(POINT center, int lit, int total) override;
    UINT TrackPopupMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries) override;
    void EmptyClipboard() override { m_clipboard.reset(); }
    void SetClipboardText(std::u16string_view text) override;
    bool GetClipboardText(std::u16string* text) override;

    static int FontPixels(const LOGFONTW& font);
    static int CharWidth(const LOGFONTW& font, char16_t c);

    // Message boxes answer at once: with the answer set here, else with the box's first
    // button (IDOK, or IDYES for MB_YESNO).
    void SetMessageBoxAnswer(int answer) { m_answer = answer; }
    // Called with each message box as it is shown (posvia-find prints them).
    void SetMessageBoxSink(std::function<void(const MessageBoxCall&)> sink) {
        m_sink = std::move(sink);
    }
    const std::vector<MessageBoxCall>& MessageBoxes() const { return m_boxes; }

    const std::vector<CursorKind>& Cursors() const { return m_cursors; }
    CursorKind Cursor() const { return m_cursors.empty() ? CursorKind::Arrow : m_cursors.back(); }

    // WaitForEvents first runs the idle sources that are readable, else the script once, as if
    // the user acted; the script returns false when it has nothing more to do. Without a
    // script nothing will ever happen.
    void SetIdleScript(std::function<bool()> script) { m_script = std::move(script); }
    int WakeCount() const { return m_wakes; }

    // The stylus stays up unless a test holds it down.
    void SetPointerDown(bool down) { m_pointerDown = down; }
    const std::vector<HoldRingCall>& HoldRings() const { return m_rings; }

    // Menus answer at once with what the chooser returns; without one they are dismissed.
    void SetMenuChooser(std::function<UINT(const MenuCall&)> chooser) {
        m_chooser = std::move(chooser);
    }
    const std::vector<MenuCall>& Menus() const { return m_menus; }

    // The clipboard's text, nullopt when it holds none.
    const std::optional<std::u16string>& Clipboard() const { return m_clipboard; }

    // Forgets the records, the answer, the sink, the script, the menus and the clipboard.
    void Reset();

  private:
    NullDriver() = default;
    bool RunReadySources();

    int m_answer = 0;
    std::function<void(const MessageBoxCall&)> m_sink;
    std::vector<MessageBoxCall> m_boxes;
    std::vector<CursorKind> m_cursors;
    std::function<bool()> m_script;
    int m_wakes = 0;
    bool m_woken = false;
    bool m_pointerDown = false;
    std::vector<HoldRingCall> m_rings;
    std::function<UINT(const MenuCall&)> m_chooser;
    std::vector<MenuCall> m_menus;
    std::optional<std::u16string> m_clipboard;
};

} // namespace ce
