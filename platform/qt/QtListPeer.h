// SysListView32: the core lays out and paints the rows; the widget scrolls and takes input.
#pragma once

#include "qt/QtPeer.h"

namespace ce {

class QtListWidget;

class QtListPeer : public QtPeer {
    Q_OBJECT
  public:
    explicit QtListPeer(HWND hwnd) : QtPeer(hwnd) {}

  protected:
    QWidget* MakeWidget() override;
    QWidget* PaintTarget() const override;
    // The header lies in the viewport, so it scrolls and is clipped with the rows.
    QWidget* ChildContainer() const override;
    QPoint ChildOrigin() const override { return QPoint(0, 0); }
    QPoint PaintOrigin() const override { return QPoint(0, 0); }
    void SyncStyle() override;
    void SyncContent(WPARAM kind, LPARAM item) override;
    void SyncScroll(WPARAM top, LPARAM count) override;
    void SyncText() override;

  private:
    QtListWidget* List() const;
};

} // namespace ce
