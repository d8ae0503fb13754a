// The list view widget: a scroll area whose viewport the core paints (the rows come to the
// parent as WM_DRAWITEM) and whose scroll bar moves the core's top row.
#pragma once

#include <QAbstractScrollArea>

class QHelpEvent;

#include "kernel/WinDef.h"

namespace ce {

class QtListWidget : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit QtListWidget(HWND hwnd);
    HWND Hwnd() const { return m_hwnd; }
    // Follows the core's rows, page and top row.
    void SyncScroll();
    // SyncScroll once, after the changes of this turn of the event loop (or at the next paint).
    void RequestSync();

  protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // The full text of a clipped cell under the pointer, as a list with label tips shows it.
    void ShowLabelTip(const QHelpEvent& event);
    void OnScrolled(int value);
    void OnHorizontalAction(int action);
    void OnHorizontalReleased();

    HWND m_hwnd;
    bool m_syncQueued = false;
};

} // namespace ce
