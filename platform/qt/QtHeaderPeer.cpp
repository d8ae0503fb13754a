/*
 * Backs a header window with a QtHeaderView and passes style and content changes to its SyncItems;
 * only the Items kind forces a model reset, and both sync hooks do nothing without a widget.
 */
#include "qt/QtHeaderPeer.h"

#include "driver/Driver.h"
#include "qt/QtHeaderView.h"

namespace ce {

QtHeaderView* QtHeaderPeer::View() const {
    return static_cast<QtHeaderView*>(Widget());
}

QWidget* QtHeaderPeer::MakeWidget() {
    return new QtHeaderView(Hwnd());
}

QWidget* QtHeaderPeer::PaintTarget() const {
    return View() ? View()->viewport() : nullptr;
}

void QtHeaderPeer::SyncStyle() {
    if (View()) {
        View()->SyncItems(false);
    }
}

void QtHeaderPeer::SyncContent(WPARAM kind, LPARAM) {
    if (View()) {
        View()->SyncItems(HeaderChange(kind) == HeaderChange::Items);
    }
}

} // namespace ce
