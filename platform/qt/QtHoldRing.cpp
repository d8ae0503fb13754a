/*
 * A child widget that lets mouse events through and draws a ring of dots. Show stores the counts,
 * centres the widget on the given point and raises it; paintEvent works out each dot from those
 * counts.
 */
#include "qt/QtHoldRing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ce {

namespace {

// The outermost dot edge lies 13 + 2.5 = 15.5 from the middle, within the half size of 17.
constexpr int kRingSize = 34;
constexpr double kRingRadius = 13.0;
constexpr double kDotRadius = 2.5;
const QColor kDotColor(220, 0, 0);

} // namespace

QtHoldRing::QtHoldRing(QWidget* screen) : QWidget(screen) {
    setObjectName("ceHoldRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(kRingSize, kRingSize);
    hide();
}

void QtHoldRing::Show(QPoint center, int lit, int total) {
    if (lit <= 0) {
        hide();
        return;
    }
    // At least 1, because paintEvent divides by it.
    m_total = std::max(1, total);
    m_lit = std::min(lit, m_total);
    move(center - QPoint(kRingSize / 2, kRingSize / 2));
    raise();
    show();
    update();
}

void QtHoldRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDotColor);
    const QPointF middle(kRingSize / 2.0, kRingSize / 2.0);
    // Clockwise from the top, as a clock's hand goes.
    for (int i = 0; i < m_lit; ++i) {
        // Since y grows downwards, a growing angle turns clockwise, and the quarter turn
        // subtracted starts it at the top. With a total of 8, dot 2 has angle 0 and sits at the
        // right.
        const double angle = 2.0 * std::numbers::pi * i / m_total - std::numbers::pi / 2.0;
        const QPointF dot = middle + QPointF(std::cos(angle), std::sin(angle)) * kRingRadius;
        painter.drawEllipse(dot, kDotRadius, kDotRadius);
    }
}

} // namespace ce
