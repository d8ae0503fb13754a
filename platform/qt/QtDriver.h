// The Qt driver: window peers as Qt widgets on one screen window, painting through QPainter,
// text metrics from Qt's fonts, the modal loop on Qt's event loop, message boxes and cursors.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <vector>

#include "driver/Driver.h"

class QMessageBox;
class QSocketNotifier;
class QWidget;

namespace ce {

class QtFontCache;
class QtHoldRing;
class QtMessageFrame;
class QtScaledView;
class QtScreen;

class QtDriver : public QObject, public IDriver {
    Q_OBJECT
  public:
    // Needs the QApplication; installing it is the caller's (SetDriver).
    QtDriver();
    ~QtDriver() override;
    // The driver alive now, NULL without one.
    static QtDriver* Instance();

    std::unique_ptr<IWindowPeer> CreatePeer(HWND hwnd) override;
    FontMetrics GetFontMetrics(const LOGFONTW& font) override;
    SIZE MeasureText(const LOGFONTW& font, std::u16string_view text) override;
    bool WaitForEvents() override;
    void Wake() override;
    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                   UINT type) override;
    void SetCursor(CursorKind cursor) override;
    bool WaitForEventsFor(DWORD milliseconds) override;
    bool PointerDown() override { return m_pointerDown; }
    void ShowHoldRing(POINT center, int lit, int total) override;
    UINT TrackPopupMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries) override;
    void EmptyClipboard() override;
    void SetClipboardText(std::u16string_view text) override;
    bool GetClipboardText(std::u16string* text) override;

    QtScreen* Screen() const;
    // The desktop window that shows the screen at its scale.
    QtScaledView* ScreenWindow() const;
    QtFontCache& Fonts() { return *m_fonts; }
    void ShowScreen();
    // Brings the screen window to the front of the desktop.
    void RaiseScreen();
    // Keeps message boxes above every window.
    void RaiseOverlays();
    // The screen window follows the active window: its caption and icon, and (raise) it comes
    // to the front.
    void FollowActiveWindow(HWND hwnd, bool raise);
    // The user closed the screen window: as the Done button of the active dialog (IDOK), or
    // IDCANCEL for a dialog without one. False when there is nothing to close.
    bool CloseRequested();

    // The widget of a window's peer (NULL for none), for tests and accessibility.
    static QWidget* WidgetOf(HWND hwnd);
    // The message box being shown, NULL for none.
    QMessageBox* ActiveMessageBox() const;
    // The tap-and-hold ring, NULL before the first hold.
    QtHoldRing* HoldRing() const;

  protected:
    bool event(QEvent* event) override;
    // Follows the left button for PointerDown.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SyncIdleSources();

    std::unique_ptr<QtFontCache> m_fonts;
    QPointer<QtScreen> m_screen;
    QPointer<QtScaledView> m_window;
    QPointer<QtHoldRing> m_ring;
    std::vector<QPointer<QtMessageFrame>> m_boxes;
    std::vector<QSocketNotifier*> m_notifiers;
    unsigned m_idleGeneration = 0;
    bool m_idleSynced = false;
    std::atomic<bool> m_wakePending{false};
    bool m_waitCursor = false;
    bool m_pointerDown = false;
};

} // namespace ce
