#include "qt/QtScaledView.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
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

void Keep(double scale) {
    QSettings settings = Settings();
    if (settings.value("screen/scale").toDouble() != scale) {
        MakePrivately(settings.fileName());
        settings.setValue("screen/scale", scale);
    }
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
    setMinimumSize(DeviceSize());
    double saved = SavedScale();
    m_scale = saved > 0 ? std::min(saved, FittingScale()) : FirstScale();
    resize(DeviceSize() * m_scale);
    FitToWindow();
}

double QtScaledView::FittingScale() {
    QSize device = DeviceSize();
    QRect desktop = Desktop();
    double fit = std::min(static_cast<double>(desktop.width()) / device.width(),
                          static_cast<double>(desktop.height()) / device.height());
    return std::clamp(fit, kMinScale, kMaxScale);
}

double QtScaledView::FirstScale() {
    double whole = std::floor(Desktop().height() * 2.0 / 3.0 / DeviceSize().height());
    return std::clamp(whole, kMinScale, kMaxScale);
}

double QtScaledView::SavedScale() {
    bool ok = false;
    double scale = Settings().value("screen/scale").toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) {
        return 0;
    }
    return scale;
}

void QtScaledView::SetScale(double scale) {
    scale = std::clamp(scale, kMinScale, std::max(kMinScale, FittingScale()));
    QSize size = DeviceSize() * scale;
    if (size == viewport()->size()) {
        m_scale = scale;
        Keep(m_scale);
        return;
    }
    resize(size);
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
    QRect shown =
        mapFromScene(m_proxy->mapToScene(QRectF(area))).boundingRect().adjusted(-1, -1, 1, 1);
    viewport()->repaint(shown);
}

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
    if (isVisible()) {
        Keep(m_scale);
    }
}

void QtScaledView::keyPressEvent(QKeyEvent* event) {
    bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    if (event->matches(QKeySequence::ZoomIn) ||
        (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal))) {
        SetScale(std::floor(m_scale / kStep + 1e-6) * kStep + kStep);
        return;
    }
    if (event->matches(QKeySequence::ZoomOut) || (control && event->key() == Qt::Key_Minus)) {
        SetScale(std::ceil(m_scale / kStep - 1e-6) * kStep - kStep);
        return;
    }
    if (control && event->key() == Qt::Key_0) {
        SetScale(FirstScale());
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void QtScaledView::closeEvent(QCloseEvent* event) {
    QtDriver* driver = QtDriver::Instance();
    if (driver && driver->CloseRequested()) {
        event->ignore();
    } else {
        event->accept();
    }
}

} // namespace ce
