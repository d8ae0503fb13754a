// The device screen on the desktop: one window holding every top-level window's widget at
// its screen position.
#pragma once

#include <QWidget>

#include "qt/QtInputForwarder.h"

namespace ce {

class QtScreen : public QWidget {
    Q_OBJECT
  public:
    QtScreen();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QtInputForwarder m_input;
};

} // namespace ce
