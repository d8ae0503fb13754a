/*
 * Gives a core-painted window a QtPaintedWidget and turns text changes into a new accessible name
 * and a repaint.
 */
#include "qt/QtPaintedPeer.h"

#include "qt/QtConvert.h"
#include "qt/QtPaintedWidget.h"

namespace ce {

QtPaintedPeer::QtPaintedPeer(HWND hwnd, bool transparent)
    : QtPeer(hwnd), m_transparent(transparent) {}

QWidget* QtPaintedPeer::MakeWidget() {
    auto* widget = new QtPaintedWidget(Hwnd());
    if (m_transparent) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return widget;
}

void QtPaintedPeer::SyncText() {
    Widget()->setAccessibleName(ToQString(Text()));
    // The core draws the text, so the change shows only after a repaint.
    Widget()->update();
}

} // namespace ce
