/*
 * Shows a list view's window in a Qt scroll area while the core keeps the scroll position and
 * paints the rows. Changes come in through RequestSync, and SyncScroll copies the core's layout to
 * the bars, at the latest before the next paint. User scrolling goes the other way, from the bars'
 * signals to the core. QtPeer's quiet state separates the two directions: while it is set, the
 * signal handlers ignore changes the code makes itself. Mouse and wheel events on the viewport go
 * to the peer's input forwarder.
 */
#include "qt/QtListWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "driver/CoreCalls.h"
#include "qt/QtConvert.h"
#include "qt/QtDriver.h"
#include "qt/QtPeer.h"
#include "qt/QtScaledView.h"
#include "qt/QtScreen.h"
#include "user/WinUser.h"

namespace ce {

namespace {

// As thick as the device's scroll bars, so the core's row area and the viewport agree.
class DeviceScrollBar : public QScrollBar {
  public:
    explicit DeviceScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}
    QSize sizeHint() const override {
        QSize hint = QScrollBar::sizeHint();
        if (orientation() == Qt::Vertical) {
            return QSize(GetSystemMetrics(SM_CXVSCROLL), hint.height());
        }
        return QSize(hint.width(), GetSystemMetrics(SM_CYHSCROLL));
    }
};

// What a horizontal scroll bar's action sends its window, as WM_HSCROLL's code.
int ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINELEFT;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINERIGHT;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGELEFT;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGERIGHT;
    case QAbstractSlider::SliderToMinimum:
        return SB_LEFT;
    case QAbstractSlider::SliderToMaximum:
        return SB_RIGHT;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    // Actions without a scroll code give -1, which OnHorizontalAction drops.
    default:
        return -1;
    }
}

} // namespace

QtListWidget::QtListWidget(HWND hwnd) : m_hwnd(hwnd) {
    // Neither the frame nor the viewport takes the Qt focus on a click or with Tab.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Qt need not erase the viewport before a paint, as the peer fills it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_BORDER) ? (QFrame::Box | QFrame::Plain)
                                                                   : QFrame::NoFrame);
    setLineWidth(1);
    QPalette palette = this->palette();
    // event reads this colour back for the frame.
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setVerticalScrollBar(new DeviceScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new DeviceScrollBar(Qt::Horizontal));
    // Both bars start hidden; SyncScroll turns each on when the layout asks for it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &QtListWidget::OnScrolled);
    // The horizontal bar is heard by action, not by value, because WM_HSCROLL distinguishes line,
    // page and thumb moves.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            &QtListWidget::OnHorizontalAction);
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            &QtListWidget::OnHorizontalReleased);
}

void QtListWidget::ShowLabelTip(const QHelpEvent& event) {
    std::u16string text;
    RECT cell{};
    if (!ListViewGetLabelTip(m_hwnd, POINT{event.pos().x(), event.pos().y()}, &text, &cell)) {
        // No tip for this point: one still showing from another cell must go.
        QToolTip::hideText();
        return;
    }
    // The tip reads at the screen's scale, inside the screen.
    QFont font = QApplication::font();
    const double scale = QtDriver::Instance() && QtDriver::Instance()->ScreenWindow()
                             ? QtDriver::Instance()->ScreenWindow()->Scale()
                             : 1.0;
    // A font sized in points has pixel size -1 and is left as it is.
    if (font.pixelSize() > 0) {
        font.setPixelSize(qRound(font.pixelSize() * scale));
    }
    QToolTip::setFont(font);
    QToolTip::showText(event.globalPos(), ToQString(text), viewport());
    QWidget* screen = QtDriver::Instance() ? QtDriver::Instance()->Screen() : nullptr;
    if (!screen) {
        return;
    }
    const QRect inside = QtScaledView::ToDesktop(screen, screen->rect());
    // QToolTip gives no access to its window, so the tip is found among the top-level widgets by
    // its class name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QRect tip = top->geometry();
            // Pulls the tip back inside: with the screen's right edge at 799, a tip from 700 to
            // 899 moves to 600 to 799. The left edge is handled after the right, so a tip wider
            // than the screen keeps its beginning visible.
            tip.moveRight(std::min(tip.right(), inside.right()));
            tip.moveLeft(std::max(tip.left(), inside.left()));
            tip.moveBottom(std::min(tip.bottom(), inside.bottom()));
            top->move(tip.topLeft());
        }
    }
}

bool QtListWidget::event(QEvent* event) {
    // The base class paints first, so the strips below cover its frame line.
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::Paint && frameShape() == QFrame::Box) {
        // Qt draws the frame as a pen line, which a fractional scale puts half outside the
        // widget (clipped) or under the viewport and bars: fill it as four one-pixel strips.
        QPainter painter(this);
        const QColor color = palette().color(QPalette::WindowText);
        const int w = width();
        const int h = height();
        painter.fillRect(QRect(0, 0, w, 1), color);
        painter.fillRect(QRect(0, h - 1, w, 1), color);
        // The side strips leave out the first and last row, which the horizontal ones cover: at
        // height 100 they run from 1 to 98.
        painter.fillRect(QRect(0, 1, 1, h - 2), color);
        painter.fillRect(QRect(w - 1, 1, 1, h - 2), color);
    }
    return handled;
}

// Gathers any number of changes into one sync, run from the event loop after the current code has
// finished.
void QtListWidget::RequestSync() {
    if (m_syncQueued) {
        return;
    }
    m_syncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A paint may have done the sync in the meantime and cleared the flag; the queued call
            // then has nothing to do.
            if (m_syncQueued) {
                SyncScroll();
            }
        },
        Qt::QueuedConnection);
}

void QtListWidget::SyncScroll() {
    // Cleared before anything can return early, so a later request is queued again even if the
    // layout can't be read.
    m_syncQueued = false;
    ListViewLayout layout{};
    if (!ListViewGetLayout(m_hwnd, &layout)) {
        return;
    }
    // Setting ranges and values below emits valueChanged; without this, OnScrolled would send the
    // core's own position back to it as a user's scroll.
    QtPeer::QuietScope quiet;
    Qt::ScrollBarPolicy policy = layout.vscroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Setting a policy lays the scroll area out again, even when it is the same one.
    if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
    Qt::ScrollBarPolicy hpolicy = layout.hscroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != hpolicy) {
        setHorizontalScrollBarPolicy(hpolicy);
    }
    QScrollBar* hbar = horizontalScrollBar();
    int width = std::max(1, static_cast<int>(layout.rowsArea.right - layout.rowsArea.left));
    // The range must be set before the value, which Qt clamps to it. Horizontal units are pixels:
    // columns 500 wide in a row area of 320 give 0 to 180, and columns that fit give 0 to 0.
    hbar->setRange(0, std::max(0, layout.columnsWidth - width));
    hbar->setPageStep(width);
    hbar->setSingleStep(std::max(1, layout.scrollLine));
    hbar->setValue(layout.scrollX);
    QScrollBar* bar = verticalScrollBar();
    int page = std::max(1, layout.countPerPage);
    // Vertical units are rows: 50 items with 12 on a page give 0 to 38, and at 38 the last page
    // shows rows 38 to 49.
    bar->setRange(0, std::max(0, layout.itemCount - page));
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setValue(layout.topIndex);
}

void QtListWidget::OnScrolled(int value) {
    if (!QtPeer::Quiet()) {
        ListViewUserScrollTo(m_hwnd, value);
    }
}

// The list decides where it scrolls to; the bar then shows that.
void QtListWidget::OnHorizontalAction(int action) {
    int code = ScrollCode(action);
    if (QtPeer::Quiet() || code < 0) {
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    // When Qt reports an action, the slider position already holds the new place but the value
    // does not yet. Only a thumb move carries a position; the other codes leave the distance to
    // the list.
    int position = code == SB_THUMBTRACK ? bar->sliderPosition() : 0;
    SendMessageW(m_hwnd, WM_HSCROLL, MAKEWPARAM(code, position), 0);
    ListViewLayout layout{};
    if (ListViewGetLayout(m_hwnd, &layout)) {
        QtPeer::QuietScope quiet;
        // Qt takes the slider position as the bar's value once this handler returns, so writing
        // the list's answer here replaces the place Qt had worked out.
        bar->setSliderPosition(layout.scrollX);
    }
}

void QtListWidget::OnHorizontalReleased() {
    if (QtPeer::Quiet()) {
        return;
    }
    int position = horizontalScrollBar()->sliderPosition();
    // The drag sent thumb-track codes; its end is reported as the final position, followed by the
    // end of scrolling, in the order Windows uses.
    SendMessageW(m_hwnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    SendMessageW(m_hwnd, WM_HSCROLL, SB_ENDSCROLL, 0);
}

// The core repaints what scrolled; Qt must not move the viewport's pixels itself.
void QtListWidget::scrollContentsBy(int, int) {}

bool QtListWidget::viewportEvent(QEvent* event) {
    QtPeer* peer = QtPeer::Of(m_hwnd);
    switch (event->type()) {
    case QEvent::Paint: {
        // Without a peer there is nobody to paint the rows, and the event counts as handled.
        if (!peer) {
            return true;
        }
        // A waiting sync is done now, so that the bars and the rows painted next show the same
        // position. It comes before the painter is opened because it may change the layout.
        if (m_syncQueued) {
            SyncScroll();
        }
        QPainter painter(viewport());
        RECT client{};
        GetClientRect(m_hwnd, &client);
        // The first rectangle is the part that needs painting, the second the whole client area as
        // the core knows it.
        peer->PaintClient(
            painter, static_cast<QPaintEvent*>(event)->rect(),
            QRect(0, 0, static_cast<int>(client.right), static_cast<int>(client.bottom)));
        return true;
    }
    // False, from the forwarder or for lack of a peer, leaves the event to Qt's further handling.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // The viewport starts at the client origin.
        return peer && peer->Input().Forward(event);
    case QEvent::ToolTip:
        ShowLabelTip(*static_cast<QHelpEvent*>(event));
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

} // namespace ce
