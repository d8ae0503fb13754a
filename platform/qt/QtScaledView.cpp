/*
 * Draws the screen widget through a graphics proxy and keeps three things in step: the window's
 * size, the view's transform and the stored scale. Changes of scale go through Resize, which sizes
 * the window; the resize event then derives m_scale from the viewport, so a drag by the user and a
 * zoom key end in the same place. m_requested tells the program's own sizes from the user's, and
 * m_firstStart says whether the scale may still be chosen anew. Static helpers map the screen's
 * widgets to desktop coordinates for callers outside the view.
 */
#include "qt/QtScaledView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "qt/QtDriver.h"
#include "qt/QtScreen.h"
#include "user/WinUser.h"

namespace ce {

namespace {

constexpr double kMinScale = 1;
constexpr double kMaxScale = 16;
constexpr double kStep = 0.5;

QSize DeviceSize() {
    return QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// $XDG_CONFIG_HOME/posvia/posvia.conf
QSettings Settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "posvia", "posvia");
}

// A new settings file is made this user's alone; Qt's save keeps the mode of the file it
// replaces, so one that is there keeps its own.
void MakePrivately(const QString& path) {
    QFile file(path);
    if (!file.exists() && QDir().mkpath(QFileInfo(path).absolutePath())) {
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// Writes only a changed value, so repeated resize events at one scale leave the file alone. A
// missing value reads as 0, which differs from every scale in use.
void Keep(double scale) {
    QSettings settings = Settings();
    if (settings.value("screen/scale").toDouble() != scale) {
        MakePrivately(settings.fileName());
        settings.setValue("screen/scale", scale);
    }
}

QSize Scaled(double scale) {
    return QSize(qRound(DeviceSize().width() * scale), qRound(DeviceSize().height() * scale));
}

QRect Desktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

QtScaledView::QtScaledView(QtScreen* screen) {
    setObjectName("ceScreenWindow");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(QColor(32, 32, 32));
    setRenderHint(QPainter::SmoothPixmapTransform);
    setScene(&m_scene);
    m_proxy = m_scene.addWidget(screen);
    m_scene.setSceneRect(QRectF(QPointF(0, 0), DeviceSize()));
    // The smallest window still holds the device screen at scale 1, the least scale FitToWindow
    // sets.
    setMinimumSize(DeviceSize());
    double saved = SavedScale();
    m_firstStart = saved <= 0;
    m_scale = m_firstStart ? FirstScale(Desktop().size(), m_frame)
                           : std::min(saved, LargestScale(Desktop().size(), m_frame));
    // Set before resize, so that the resize event finds its own size here and does not take it for
    // the user's choice.
    m_requested = Scaled(m_scale);
    resize(m_requested);
    // A hidden widget gets its resize event only when shown, so the transform and m_scale are set
    // here directly.
    FitToWindow();
    qApp->installEventFilter(this);
}

// Sees the events of the whole application but only observes: it returns false on every path, so
// the pop-up still gets its Show.
bool QtScaledView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    auto* popup = static_cast<QWidget*>(watched);
    QGraphicsProxyWidget* proxy = popup->graphicsProxyWidget();
    if (!popup->isWindow() || !proxy || proxy == m_proxy || proxy->scene() != &m_scene) {
        return false;
    }
    const QRectF screen = m_scene.sceneRect();
    const QRectF shown = proxy->sceneBoundingRect();
    QPointF to = shown.topLeft();
    // The outer max wins, so a pop-up wider than the screen keeps its left edge visible. On a
    // screen 240 wide, one 80 wide at 200 moves to 160.
    to.setX(std::max(screen.left(), std::min(to.x(), screen.right() - shown.width())));
    to.setY(std::max(screen.top(), std::min(to.y(), screen.bottom() - shown.height())));
    if (to != shown.topLeft()) {
        proxy->setPos(proxy->pos() + (to - shown.topLeft()));
    }
    return false;
}

// For a 240 by 320 device, a 1920 by 1040 desktop and a frame 30 high, the height decides: (884 -
// 30) / 320 is about 2.67, which steps down to 2.5. The small addend keeps a fit lying exactly on
// a step from dropping to the one below through floating-point error.
double QtScaledView::FirstScale(QSize available, QSize frame) {
    const QSize device = DeviceSize();
    const double fit =
        std::min((available.width() - frame.width()) / double(device.width()),
                 (available.height() * kFirstShare - frame.height()) / double(device.height()));
    return std::clamp(std::floor(fit / kFirstStep + 1e-9) * kFirstStep, kMinScale, kMaxScale);
}

double QtScaledView::LargestScale(QSize available, QSize frame) {
    const QSize device = DeviceSize();
    const double fit = std::min((available.width() - frame.width()) / double(device.width()),
                                (available.height() - frame.height()) / double(device.height()));
    return std::clamp(fit, kMinScale, kMaxScale);
}

// The file can hold anything, so text that is no number, a NaN and a value outside the limits all
// count as none kept. The limits themselves are accepted.
double QtScaledView::SavedScale() {
    bool ok = false;
    double scale = Settings().value("screen/scale").toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) {
        return 0;
    }
    return scale;
}

void QtScaledView::SetScale(double scale) {
    // Cleared before resizing, since the resize event calls FollowFrame, which would otherwise
    // choose a first scale over this one.
    m_firstStart = false;
    Resize(scale);
}

void QtScaledView::Resize(double scale) {
    scale = std::clamp(scale, kMinScale, LargestScale(Desktop().size(), m_frame));
    QSize size = Scaled(scale);
    // An unchanged size brings no resize event, so the scale is taken and stored here; otherwise
    // resizeEvent does both.
    if (size == viewport()->size()) {
        m_scale = scale;
        Keep(m_scale);
        return;
    }
    m_requested = size;
    resize(size);
    KeepOnDesktop();
}

QSize QtScaledView::Frame() const {
    const QWindow* window = windowHandle();
    if (!window || !isVisible()) {
        return {0, 0};
    }
    const QMargins margins = window->frameMargins();
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

void QtScaledView::FollowFrame() {
    const QSize frame = Frame();
    if (frame == m_frame) {
        return;
    }
    // Stored before any resizing: the resize and move events call FollowFrame again, and the
    // comparison above then ends the nested call.
    m_frame = frame;
    const QSize available = Desktop().size();
    // A first start may grow or shrink to the new frame; a chosen scale is only ever lowered.
    const double scale = m_firstStart ? FirstScale(available, frame)
                                      : std::min(m_scale, LargestScale(available, frame));
    if (scale != m_scale) {
        Resize(scale);
    } else {
        KeepOnDesktop();
    }
}

void QtScaledView::KeepOnDesktop() {
    if (!isVisible() || isMaximized() || isFullScreen()) {
        return;
    }
    const QRect desktop = Desktop();
    // pos() includes the frame but the widget's size does not, so the frame is added to compare
    // the whole window. QRect's right() is the last pixel inside, hence the + 1 below: on a
    // desktop 1920 wide, a window 500 wide at 1600 moves to 1420.
    const QRect outer(pos(), Scaled(m_scale) + m_frame);
    QPoint to = outer.topLeft();
    to.setX(std::max(desktop.left(), std::min(to.x(), desktop.right() + 1 - outer.width())));
    to.setY(std::max(desktop.top(), std::min(to.y(), desktop.bottom() + 1 - outer.height())));
    if (to != outer.topLeft()) {
        move(to);
    }
}

namespace {

// The screen window showing widget, NULL for a widget outside it.
QtScaledView* ViewOf(const QWidget* widget) {
    QtDriver* driver = QtDriver::Instance();
    QtScaledView* view = driver ? driver->ScreenWindow() : nullptr;
    QWidget* screen = driver ? driver->Screen() : nullptr;
    if (!view || !screen || !widget || (widget != screen && !screen->isAncestorOf(widget))) {
        return nullptr;
    }
    return view;
}

} // namespace

QRect QtScaledView::ToDesktop(const QWidget* widget, const QRect& rect) {
    QtScaledView* view = ViewOf(widget);
    if (!view) {
        return widget ? rect.translated(widget->mapToGlobal(QPoint(0, 0))) : rect;
    }
    // The rectangle goes from widget to screen, scene, viewport and desktop in turn. toAlignedRect
    // rounds outward, so the result covers every pixel the scaled rectangle touches.
    QRectF onScreen(rect.translated(widget->mapTo(view->m_proxy->widget(), QPoint(0, 0))));
    QRect inView = view->viewportTransform()
                       .mapRect(view->m_proxy->sceneTransform().mapRect(onScreen))
                       .toAlignedRect();
    return inView.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QWindow* QtScaledView::WindowOf(const QWidget* widget) {
    QtScaledView* view = ViewOf(widget);
    if (view) {
        return view->windowHandle();
    }
    return widget ? widget->window()->windowHandle() : nullptr;
}

void QtScaledView::PaintNow(QWidget* widget, const QRegion& region) {
    QWidget* screen = m_proxy->widget();
    if (!isVisible() || ViewOf(widget) != this) {
        return;
    }
    QRect area = region.boundingRect().translated(widget->mapTo(screen, QPoint(0, 0)));
    // The extra pixel on each side covers the rounding of the mapped corners and the blending of
    // smooth scaling at the edges.
    QRect shown =
        mapFromScene(m_proxy->mapToScene(QRectF(area))).boundingRect().adjusted(-1, -1, 1, 1);
    viewport()->repaint(shown);
}

// The smaller ratio keeps the shape. A 600 by 700 viewport gives a 240 by 320 device the scale
// 2.1875, drawn 525 by 700 with 75 columns left to the background.
void QtScaledView::FitToWindow() {
    QSize device = DeviceSize();
    QSize area = viewport()->size();
    m_scale = std::max(kMinScale, std::min(static_cast<double>(area.width()) / device.width(),
                                           static_cast<double>(area.height()) / device.height()));
    setTransform(QTransform::fromScale(m_scale, m_scale));
    centerOn(m_proxy);
}

void QtScaledView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    FitToWindow();
    // Sizes set while the window is hidden are neither stored nor taken for the user's choice.
    if (isVisible()) {
        Keep(m_scale);
        // A size the program did not ask for is the user's choice.
        if (event->size() != m_requested) {
            m_firstStart = false;
        }
    }
    FollowFrame();
}

void QtScaledView::moveEvent(QMoveEvent* event) {
    QGraphicsView::moveEvent(event);
    FollowFrame();
}

void QtScaledView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    // The window manager tells the frame once it has framed the window.
    QTimer::singleShot(200, this, &QtScaledView::FollowFrame);
}

void QtScaledView::keyPressEvent(QKeyEvent* event) {
    bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->matches(QKeySequence::ZoomIn) ||
        (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal))) {
        // Goes to the next multiple of kStep, not simply up by it: 2.25 becomes 2.5, and 2.5
        // becomes 3. The tolerance keeps a scale a hair below a multiple from stopping at that
        // same multiple. Zooming out mirrors this, 2.25 becoming 2.
        SetScale(std::floor(m_scale / kStep + 1e-6) * kStep + kStep);
        return;
    }
    if (event->matches(QKeySequence::ZoomOut) || (control && event->key() == Qt::Key_Minus)) {
        SetScale(std::ceil(m_scale / kStep - 1e-6) * kStep - kStep);
        return;
    }
    if (control && event->key() == Qt::Key_0) {
        SetScale(FirstScale(Desktop().size(), m_frame));
        // Set after SetScale, which clears it, so that a later change of frame finds the first
        // scale again.
        m_firstStart = true;
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void QtScaledView::closeEvent(QCloseEvent* event) {
    QtDriver* driver = QtDriver::Instance();
    // When CloseRequested returns true the event is ignored and the window stays open; without a
    // driver it closes.
    if (driver && driver->CloseRequested()) {
        event->ignore();
    } else {
        event->accept();
    }
}

} // namespace ce
