// What the user does to a window's widgets, as the core's messages: the stylus as mouse
// messages, the wheel, keys with their Shift and Control state, and the focus. Each peer has
// one, and its widgets hand their input events to it.
#pragma once

#include <QPoint>
#include <Qt>

#include "kernel/WinDef.h"

class QEvent;
class QKeyEvent;
class QObject;

namespace ce {

class QtInputForwarder {
  public:
    // hwnd NULL: keys only, to the focus window (the screen). context: the object a held press
    // is delivered through; it lives as long as the forwarder.
    QtInputForwarder(HWND hwnd, QObject* context);
    QtInputForwarder(const QtInputForwarder&) = delete;
    QtInputForwarder& operator=(const QtInputForwarder&) = delete;

    // An input event of one of the window's widgets, whose top-left is at `origin` in client
    // coordinates. True when it became messages and is done with; false when the widget
    // passes it on: other buttons, events that are not input, and focus changes (reported
    // to the core all the same).
    bool Forward(QEvent* event, QPoint origin = QPoint());
    // A press activates the top-level window it lands in, as a tap does.
    void Activate() const;

  private:
    // Qt sends a press before each double click: a press waits until the next event, so the
    // double click replaces it as on Windows.
    void PostMouse(UINT msg, QPoint point, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers);
    void FlushPress();
    void Post(UINT msg, QPoint point, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) const;
    // WM_LBUTTONDBLCLK for a class with CS_DBLCLKS, else WM_LBUTTONDOWN.
    UINT DoubleClickMessage() const;
    void PostWheel(int delta, QPoint point) const;
    // WM_KEYDOWN and WM_CHAR (or WM_KEYUP) to the window with the keyboard focus, else the
    // active window; Shift and Control change in the same queue, so GetKeyState is right for
    // each key when it is handled.
    static void PostKey(const QKeyEvent& event, bool press);
    void ReportFocus() const;

    HWND m_hwnd;
    QObject* m_context;
    struct Press {
        bool pending = false;
        QPoint point;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    } m_press;
};

} // namespace ce
