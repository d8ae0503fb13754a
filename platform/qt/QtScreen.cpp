#include "qt/QtScreen.h"

#include <QPainter>

#include "user/WinUser.h"

namespace ce {

QtScreen::QtScreen() : m_input(nullptr, this) {
    setObjectName("ceScreen");
    setFixedSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Not on a click: a tap on a window that takes no focus (the input panel, a dialog's
    // background) leaves the focus where the core has it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

bool QtScreen::event(QEvent* event) {
    // Keys that reach the screen itself go to the core's focus window; Tab too.
    if (m_input.Forward(event)) {
        return true;
    }
    return QWidget::event(event);
}

} // namespace ce
