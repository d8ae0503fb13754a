#include "qt/QtPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include "user/WinUser.h"

namespace ce {

// Qt's styles leave a button's focus to its own keyboard focus; the device draws a dotted
// rectangle inside the focused button, the default button's frame around it unchanged.
void QtPushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
    if (GetFocus() != m_hwnd) {
        return;
    }
    QRect focus = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    focus &= rect().adjusted(3, 3, -3, -3);
    QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(focus.adjusted(0, 0, -1, -1));
}

} // namespace ce
