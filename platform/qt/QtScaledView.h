// The screen window on the desktop: the device screen drawn at a scale that fits the window,
// its shape kept and the rest letterboxed. Ctrl+Plus, Ctrl+Minus and Ctrl+0 change the scale,
// which is kept in the user's configuration folder for the next start.
#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

class QGraphicsProxyWidget;
class QWindow;

namespace ce {

class QtScreen;

class QtScaledView : public QGraphicsView {
    Q_OBJECT
  public:
    explicit QtScaledView(QtScreen* screen);

    double Scale() const { return m_scale; }
    // The user's choice: resizes the window to the screen at this scale, within what the
    // desktop holds.
    void SetScale(double scale);
    // The scale of a start with none kept: the largest step of kFirstStep at which the window,
    // with the window manager's frame (its extra width and height), fits in kFirstShare of the
    // desktop's available height, at least 1.
    static double FirstScale(QSize available, QSize frame);
    // The largest scale at which the window and its frame fit in the available desktop, at
    // least 1: what Ctrl+Plus and a kept scale are held to.
    static double LargestScale(QSize available, QSize frame);
    // The scale kept from the last run, 0 for none.
    static double SavedScale();
    static constexpr double kFirstStep = 0.25;
    static constexpr double kFirstShare = 0.85;
    // Where a rectangle of a widget shows on the desktop, and the desktop window it is in:
    // through the screen window for the screen's widgets.
    static QRect ToDesktop(const QWidget* widget, const QRect& rect);
    static QWindow* WindowOf(const QWidget* widget);
    // Paints a region of one of the screen's widgets at once, as repaint does outside a view.
    void PaintNow(QWidget* widget, const QRegion& region);

  protected:
    // Qt's own pop-ups of the screen's widgets (the field's context menu, the combo box's list)
    // show in the scene, scaled with it: they are kept inside the device screen.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Resize(double scale);
    void FitToWindow();
    // The frame's extra size, once the window manager has told it (none before).
    QSize Frame() const;
    // Takes a frame that has become known into account: a first start finds its scale again,
    // and a window that no longer fits is brought down.
    void FollowFrame();
    // Moves the window, frame and all, back inside the available desktop.
    void KeepOnDesktop();

    QGraphicsScene m_scene;
    QGraphicsProxyWidget* m_proxy = nullptr;
    double m_scale = 1;
    QSize m_frame{0, 0};
    QSize m_requested;
    // No scale was kept and the user has not chosen one yet.
    bool m_firstStart = false;
};

} // namespace ce
