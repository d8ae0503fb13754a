// The header widget: Qt resizes, drags and taps the captions and tells the core each as one
// call; the core paints them (custom draw).
#pragma once

#include <QHeaderView>

#include "kernel/WinDef.h"

namespace ce {

class QtHeaderModel;

class QtHeaderView : public QHeaderView {
    Q_OBJECT
  public:
    explicit QtHeaderView(HWND hwnd);
    // Follows the core's items: count, widths, order, and whether they may be dragged.
    void SyncItems(bool reset);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void OnResized(int logical, int oldSize, int newSize);
    void OnMoved(int logical, int oldVisual, int newVisual);
    void OnClicked(int logical);

    HWND m_hwnd;
    QtHeaderModel* m_model;
};

} // namespace ce
