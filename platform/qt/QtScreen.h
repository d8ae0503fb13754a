// The device screen on the desktop: one widget holding every top-level window's widget at its
// screen position, shown at its scale by the screen window.
#pragma once

#include <QWidget>

#include "qt/QtInputForwarder.h"

namespace ce {

class QtScreen : public QWidget {
    Q_OBJECT
  public:
    QtScreen();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QtInputForwarder m_input;
};

} // namespace ce
