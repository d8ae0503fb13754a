/*
 * Passes paint and mouse events to the peer of the window. The peer is looked up for each event
 * because the widget is deleted later than its peer and can outlive it.
 */
#include "qt/QtPaintedWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "qt/QtPeer.h"
#include "user/WinUser.h"

namespace ce {

QtPaintedWidget::QtPaintedWidget(HWND hwnd) : m_hwnd(hwnd) {
    // Qt then skips erasing the background, and painting has to cover the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void QtPaintedWidget::paintEvent(QPaintEvent* event) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    if (!peer) {
        return;
    }
    QPainter painter(this);
    peer->PaintWindow(painter, event->rect());
}

void QtPaintedWidget::Hand(QMouseEvent* event) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    if (!peer) {
        event->ignore();
        return;
    }
    // Shifts widget to client coordinates: a client origin of (1, 1) gives the offset (-1, -1).
    peer->Input().Forward(event, -peer->ClientOrigin());
}

void QtPaintedWidget::mousePressEvent(QMouseEvent* event) {
    Hand(event);
}

void QtPaintedWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    Hand(event);
}

void QtPaintedWidget::mouseReleaseEvent(QMouseEvent* event) {
    Hand(event);
}

void QtPaintedWidget::mouseMoveEvent(QMouseEvent* event) {
    Hand(event);
}

} // namespace ce
