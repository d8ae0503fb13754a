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
    // Resizes the window to the screen at this scale, within what the desktop holds.
    void SetScale(double scale);
    // The scale of a start with none kept: the largest whole one at which the window fits in
    // about two thirds of the desktop's height, at least 1.
    static double FirstScale();
    // The scale kept from the last run, 0 for none.
    static double SavedScale();
    // Where a rectangle of a widget shows on the desktop, and the desktop window it is in:
    // through the screen window for the screen's widgets.
    static QRect ToDesktop(const QWidget* widget, const QRect& rect);
    static QWindow* WindowOf(const QWidget* widget);
    // Paints a region of one of the screen's widgets at once, as repaint does outside a view.
    void PaintNow(QWidget* widget, const QRegion& region);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    static double FittingScale();
    void FitToWindow();

    QGraphicsScene m_scene;
    QGraphicsProxyWidget* m_proxy = nullptr;
    double m_scale = 1;
};

} // namespace ce
