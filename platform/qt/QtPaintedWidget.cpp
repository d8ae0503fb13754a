#include "qt/QtPaintedWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "qt/QtPeer.h"
#include "user/WinUser.h"

namespace ce {

QtPaintedWidget::QtPaintedWidget(HWND hwnd) : m_hwnd(hwnd) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void QtPaintedWidget::paintEvent(QPaintEvent* event) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    if (!peer)
        return;
    QPainter painter(this);
    peer->PaintWindow(painter, event->rect());
}

void QtPaintedWidget::Post(QMouseEvent* event, UINT msg) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    if (!peer || (event->button() != Qt::LeftButton && msg != WM_MOUSEMOVE)) {
        event->ignore();
        return;
    }
    event->accept();
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
        peer->ActivateForInput();
    peer->PostMouse(msg, event->position().toPoint() - peer->ClientOrigin(), event->buttons(),
                    event->modifiers());
}

void QtPaintedWidget::mousePressEvent(QMouseEvent* event) {
    Post(event, WM_LBUTTONDOWN);
}

void QtPaintedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    Post(event, WM_LBUTTONDBLCLK);
}

void QtPaintedWidget::mouseReleaseEvent(QMouseEvent* event) {
    Post(event, WM_LBUTTONUP);
}

void QtPaintedWidget::mouseMoveEvent(QMouseEvent* event) {
    Post(event, WM_MOUSEMOVE);
}

} // namespace ce
