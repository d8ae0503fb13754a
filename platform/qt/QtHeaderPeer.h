// SysHeader32: a QHeaderView painted by the core, reporting resizes and drags.
#pragma once

#include "qt/QtPeer.h"

namespace ce {

class QtHeaderView;

class QtHeaderPeer : public QtPeer {
    Q_OBJECT
  public:
    explicit QtHeaderPeer(HWND hwnd) : QtPeer(hwnd) {}

  protected:
    QWidget* MakeWidget() override;
    QWidget* PaintTarget() const override;
    QPoint PaintOrigin() const override { return QPoint(0, 0); }
    void SyncStyle() override;
    void SyncContent(WPARAM kind, LPARAM item) override;

  private:
    QtHeaderView* View() const;
};

} // namespace ce
