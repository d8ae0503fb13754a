// A window's Qt face: the base of all peers. It keeps the widget where the core says
// (parent, geometry, visibility, enabling, Z order, focus) and reports what the user does
// as messages. Subclasses give the widget and follow the window's own state.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "driver/Driver.h"
#include "qt/QtInputForwarder.h"

class QKeyEvent;
class QPainter;

namespace ce {

class QtPeer : public QObject, public IWindowPeer {
    Q_OBJECT
  public:
    explicit QtPeer(HWND hwnd);
    ~QtPeer() override;

    // Makes the widget and brings it up to the window's state; called once after construction.
    void Start();

    void Changed(PeerChange what, WPARAM wParam, LPARAM lParam) override;
    void Invalidate(const RECT* rect) override;
    void Update() override;
    // Without an editor widget the panel's text reaches the window as typed characters.
    void InputText(int erase, std::u16string_view commit, std::u16string_view preedit) override;

    HWND Hwnd() const { return m_hwnd; }
    QWidget* Widget() const { return m_widget; }
    // The widget that children's widgets go in (their origin is this window's client origin
    // plus ClientOrigin()).
    virtual QWidget* ChildContainer() const { return m_widget; }
    // Where the client origin lies in ChildContainer().
    virtual QPoint ChildOrigin() const { return ClientOrigin(); }
    // Where the client area starts in the widget.
    QPoint ClientOrigin() const;

    // Paints the client area through the window's WM_PAINT. The painter's origin is the
    // client origin; update is in client coordinates.
    void PaintClient(QPainter& painter, const QRect& update, const QRect& bounds);
    // Paints the whole window on a painter over its widget: border, then client.
    void PaintWindow(QPainter& painter, const QRect& update);
    // Where the widgets hand the user's input, to become this window's messages.
    QtInputForwarder& Input() { return m_input; }

    static QtPeer* Of(HWND hwnd);
    // True while the driver moves widgets to follow the core: Qt's signals are not reported.
    static bool Quiet() { return s_quiet > 0; }
    struct QuietScope {
        QuietScope() { ++s_quiet; }
        ~QuietScope() { --s_quiet; }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;
    };
    // Restacks the widgets of a parent's children to the core's Z order; self is a peer not
    // yet handed to the core.
    static void Restack(HWND parent, QtPeer* self = nullptr);

  protected:
    virtual QWidget* MakeWidget() = 0;
    virtual void SyncText() {}
    virtual void SyncFont() {}
    virtual void SyncStyle() {}
    virtual void SyncContent(WPARAM, LPARAM) {}
    virtual void SyncScroll(WPARAM, LPARAM) {}
    // The widget that takes the keyboard focus and whose keys are reported.
    virtual QWidget* FocusWidget() const { return m_widget; }
    // The widget the client area is painted on, and the client origin in it.
    virtual QWidget* PaintTarget() const { return m_widget; }
    virtual QPoint PaintOrigin() const { return ClientOrigin(); }
    // Keys the Qt widget handles itself rather than the core.
    virtual bool KeepsKey(const QKeyEvent&) const { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    DWORD Style() const;
    bool IsTopLevel() const;
    std::u16string Text() const;
    LOGFONTW Font() const;
    bool HasFont() const;

  private:
    QWidget* Container() const;
    QRect Geometry() const;
    void SyncGeometry();
    void SyncVisible();
    void SyncEnabled();
    void SyncFocus();
    void SyncActive(bool active);
    // No visible window of the program above this top-level one.
    bool IsFrontmost() const;

    HWND m_hwnd;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_blocker;
    QRegion m_pending;
    QtInputForwarder m_input;
    static int s_quiet;
    static int s_painting;
};

} // namespace ce
