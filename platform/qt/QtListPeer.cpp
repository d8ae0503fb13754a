/*
 * Passes the core's changes to a list view's window on to its Qt widget, with the viewport serving
 * as both paint surface and parent of child windows.
 */
#include "qt/QtListPeer.h"

#include <QAccessible>

#include "qt/QtConvert.h"
#include "qt/QtListAccessible.h"
#include "qt/QtListWidget.h"
#include "user/WinUser.h"

namespace ce {

QtListWidget* QtListPeer::List() const {
    // MakeWidget creates this type, which makes the cast valid. It gives null while there is no
    // widget, hence the tests in the callers.
    return static_cast<QtListWidget*>(Widget());
}

QWidget* QtListPeer::MakeWidget() {
    return new QtListWidget(Hwnd());
}

QWidget* QtListPeer::PaintTarget() const {
    return List() ? List()->viewport() : nullptr;
}

QWidget* QtListPeer::ChildContainer() const {
    return List() ? List()->viewport() : nullptr;
}

void QtListPeer::SyncStyle() {
    if (List()) {
        List()->setFrameStyle((Style() & WS_BORDER) ? (QFrame::Box | QFrame::Plain)
                                                    : QFrame::NoFrame);
    }
}

void QtListPeer::SyncText() {
    if (List()) {
        List()->setAccessibleName(ToQString(Text()));
    }
}

void QtListPeer::SyncContent(WPARAM kind, LPARAM item) {
    if (!List()) {
        return;
    }
    // The scroll bars follow later, once for several changes, but the accessible table must drop
    // its cells at once.
    List()->RequestSync();
    QtListAccessible::Changed(List(), kind, static_cast<int>(item));
}

// The arguments aren't needed: the sync reads the whole layout from the core.
void QtListPeer::SyncScroll(WPARAM, LPARAM) {
    if (List()) {
        List()->RequestSync();
    }
}

} // namespace ce
