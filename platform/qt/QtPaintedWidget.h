// The widget of a window the core paints: paint events become WM_PAINT, the stylus goes to
// the peer's input forwarder. The wheel is passed on to the widget below.
#pragma once

#include <QWidget>

#include "kernel/WinDef.h"

namespace ce {

class QtPaintedWidget : public QWidget {
    Q_OBJECT
  public:
    explicit QtPaintedWidget(HWND hwnd);
    HWND Hwnd() const { return m_hwnd; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void Hand(QMouseEvent* event);

    HWND m_hwnd;
};

} // namespace ce
