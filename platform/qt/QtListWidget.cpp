#include "qt/QtListWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "commctrl/ListViewCore.h"
#include "qt/QtPeer.h"
#include "user/WinUser.h"

namespace ce {

namespace {

// As wide as the device's scroll bar, so the core's row area and the viewport agree.
class DeviceScrollBar : public QScrollBar {
  public:
    DeviceScrollBar() : QScrollBar(Qt::Vertical) {}
    QSize sizeHint() const override {
        return QSize(GetSystemMetrics(SM_CXVSCROLL), QScrollBar::sizeHint().height());
    }
};

} // namespace

QtListWidget::QtListWidget(HWND hwnd) : m_hwnd(hwnd) {
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_BORDER) ? (QFrame::Box | QFrame::Plain)
                                                                   : QFrame::NoFrame);
    setLineWidth(1);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setVerticalScrollBar(new DeviceScrollBar());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &QtListWidget::OnScrolled);
}

void QtListWidget::RequestSync() {
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_syncQueued)
                SyncScroll();
        },
        Qt::QueuedConnection);
}

void QtListWidget::SyncScroll() {
    m_syncQueued = false;
    ListViewLayout layout{};
    if (!ListViewGetLayout(m_hwnd, &layout))
        return;
    QtPeer::QuietScope quiet;
    Qt::ScrollBarPolicy policy = layout.vscroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Setting a policy lays the scroll area out again, even when it is the same one.
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    QScrollBar* bar = verticalScrollBar();
    int page = std::max(1, layout.countPerPage);
    bar->setRange(0, std::max(0, layout.itemCount - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(layout.topIndex);
}

void QtListWidget::OnScrolled(int value) {
    if (!QtPeer::Quiet())
        ListViewSetTopIndex(m_hwnd, value);
}

// The core repaints what scrolled; Qt must not move the viewport's pixels itself.
void QtListWidget::scrollContentsBy(int, int) {}

bool QtListWidget::viewportEvent(QEvent* event) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    switch (event->type()) {
    case QEvent::Paint: {
        if (!peer) {
            return true;
        }
        if (m_syncQueued) {
            SyncScroll();
        }
        QPainter painter(viewport());
        RECT client{};
        GetClientRect(m_hwnd, &client);
        peer->PaintClient(painter, static_cast<QPaintEvent*>(event)->rect(),
                          QRect(0, 0, int(client.right), int(client.bottom)));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // The viewport starts at the client origin.
        return peer && peer->Input().Forward(event);
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

} // namespace ce
