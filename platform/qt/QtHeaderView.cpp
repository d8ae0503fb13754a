/*
 * Keeps a QHeaderView and the core's header window in step in both directions. SyncItems pulls
 * count, widths and order from the core, while Qt's signals carry the user's resizes, moves and
 * clicks to it. When the core turns a resize or move down, SyncItems puts Qt's sections back.
 * Painting is handed to the window's peer.
 */
#include "qt/QtHeaderView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <vector>

#include "commctrl/CommCtrl.h"
#include "driver/CoreCalls.h"
#include "qt/QtHeaderModel.h"
#include "qt/QtPainterSurface.h"
#include "qt/QtPeer.h"

namespace ce {

QtHeaderView::QtHeaderView(HWND hwnd)
    : QHeaderView(Qt::Horizontal), m_hwnd(hwnd), m_model(new QtHeaderModel(hwnd, this)) {
    setModel(m_model);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    // Qt would otherwise hold sections to a minimum width, and a narrower width from the core
    // could not be applied.
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QHeaderView::sectionResized, this, &QtHeaderView::OnResized);
    connect(this, &QHeaderView::sectionMoved, this, &QtHeaderView::OnMoved);
    connect(this, &QHeaderView::sectionClicked, this, &QtHeaderView::OnClicked);
    SyncItems(true);
}

void QtHeaderView::SyncItems(bool reset) {
    // resizeSection and moveSection raise the same signals as a user's drag. While this scope
    // lives the handlers return early, so the core's own values are not reported back to it as
    // user actions.
    QtPeer::QuietScope quiet;
    int count = static_cast<int>(SendMessageW(m_hwnd, HDM_GETITEMCOUNT, 0, 0));
    // The loops below use core item numbers as section numbers, so the model must have the same
    // count first.
    if (reset || count != this->count()) {
        m_model->Reset();
    }
    setSectionsMovable((GetWindowLongPtrW(m_hwnd, GWL_STYLE) & HDS_DRAGDROP) != 0);
    for (int i = 0; i < count; ++i) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        if (SendMessageW(m_hwnd, HDM_GETITEMW, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item)) &&
            sectionSize(i) != item.cxy) {
            resizeSection(i, item.cxy);
        }
    }
    std::vector<int> order(static_cast<std::size_t>(std::max(0, count)));
    if (count > 0 && SendMessageW(m_hwnd, HDM_GETORDERARRAY, static_cast<WPARAM>(count),
                                  reinterpret_cast<LPARAM>(order.data()))) {
        // Fills positions from the left, looking up the visual index afresh because each move
        // shifts other sections. With sections 0, 1, 2 and the order 2, 0, 1, the first pass moves
        // section 2 to the front and the other two then already match.
        for (int position = 0; position < count; ++position) {
            int now = visualIndex(order[static_cast<std::size_t>(position)]);
            if (now >= 0 && now != position) {
                moveSection(now, position);
            }
        }
    }
    viewport()->update();
}

void QtHeaderView::paintEvent(QPaintEvent* event) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    if (!peer) {
        return;
    }
    QPainter painter(viewport());
    RECT client{};
    GetClientRect(m_hwnd, &client);
    peer->PaintClient(painter, event->rect(),
                      QRect(0, 0, static_cast<int>(client.right), static_cast<int>(client.bottom)));
}

// The picture Qt drags with a caption: the core's paint of that caption's box.
void QtHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    RECT box{};
    if (!peer || !SendMessageW(m_hwnd, HDM_GETITEMRECT, static_cast<WPARAM>(logicalIndex),
                               reinterpret_cast<LPARAM>(&box))) {
        return;
    }
    painter->save();
    // Shifts the core's coordinates so the caption's box lands on rect: with box.left 80 and
    // rect.x 0, the painter moves by -80.
    painter->translate(rect.x() - static_cast<int>(box.left), rect.y() - static_cast<int>(box.top));
    QRect area = QtPainterSurface::ToRect(box);
    peer->PaintClient(*painter, area, area);
    painter->restore();
}

// Qt tracks the stylus on the captions itself; a press only activates the window.
void QtHeaderView::mousePressEvent(QMouseEvent* event) {
    if (QtPeer* peer = QtPeer::Of(m_hwnd)) {
        peer->Input().Activate();
    }
    QHeaderView::mousePressEvent(event);
}

void QtHeaderView::OnResized(int logical, int, int newSize) {
    if (QtPeer::Quiet()) {
        return;
    }
    // The window is tested again after the call, since there is nothing to restore from if the
    // header was destroyed meanwhile.
    if (!HeaderUserResizeItem(m_hwnd, logical, newSize) && IsWindow(m_hwnd)) {
        SyncItems(false);
    }
}

void QtHeaderView::OnMoved(int, int oldVisual, int newVisual) {
    if (QtPeer::Quiet()) {
        return;
    }
    // The core is given visual positions, not the logical index, which stays the same when a
    // section moves.
    if (!HeaderUserMoveItem(m_hwnd, oldVisual, newVisual) && IsWindow(m_hwnd)) {
        SyncItems(false);
    }
}

void QtHeaderView::OnClicked(int logical) {
    if (!QtPeer::Quiet()) {
        HeaderUserClickItem(m_hwnd, logical);
    }
}

} // namespace ce
