/*
 * Tells the core of keys, input method events and presses before their widget handles them. The
 * filter returns false throughout, so the input then takes its usual course.
 */
#include "qt/QtSipCommitFilter.h"

#include <QEvent>
#include <QWidget>

#include "driver/CoreCalls.h"
#include "qt/QtDriver.h"
#include "qt/QtScaledView.h"

namespace ce {

namespace {

bool OnPanel(const QWidget* widget) {
    QWidget* panel = QtDriver::WidgetOf(SipGetWindow());
    // isAncestorOf is false for the widget itself, hence the separate comparison.
    return panel && (widget == panel || panel->isAncestorOf(widget));
}

} // namespace

bool QtSipCommitFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) {
        return false;
    }
    // The screen window hands its input on to the screen's widgets, which this sees next.
    QtScaledView* window = QtDriver::Instance() ? QtDriver::Instance()->ScreenWindow() : nullptr;
    // Without this, one press would be reported twice, and a press on the panel would first count
    // as outside it.
    if (window && static_cast<QWidget*>(watched)->window() == window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        SipUserDesktopKey();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        if (!OnPanel(static_cast<QWidget*>(watched))) {
            SipUserTapOutside();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace ce
