// A push button face that shows the core's focus: the button takes no Qt focus (the core
// moves it), so its focus rectangle comes from whether the window has the focus there.
#pragma once

#include <QPushButton>

#include "kernel/WinDef.h"

namespace ce {

class QtPushButton : public QPushButton {
    Q_OBJECT
  public:
    explicit QtPushButton(HWND hwnd) : m_hwnd(hwnd) {}

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HWND m_hwnd;
};

} // namespace ce
