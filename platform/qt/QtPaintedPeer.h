// The peer of a window the core paints itself: dialogs, static text, the shell's strips and
// any class without a Qt widget of its own.
#pragma once

#include "qt/QtPeer.h"

namespace ce {

class QtPaintedPeer : public QtPeer {
    Q_OBJECT
  public:
    // transparent: the stylus goes through to the window below (static text).
    QtPaintedPeer(HWND hwnd, bool transparent);

  protected:
    QWidget* MakeWidget() override;
    void SyncText() override;

  private:
    bool m_transparent;
};

} // namespace ce
