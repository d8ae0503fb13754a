// A popup menu as a QMenu on the screen. Escape or a tap outside dismisses it; posted
// messages keep flowing while it is up.
#pragma once

#include <QObject>
#include <vector>

#include "driver/Driver.h"

class QMenu;
class QWidget;

namespace ce {

class QtPopupMenu : public QObject {
    Q_OBJECT
  public:
    QtPopupMenu(QWidget* screen, const std::vector<MenuEntry>& entries);
    ~QtPopupMenu() override;

    // Opens the menu with its top-left corner at a point of the screen widget, kept inside the
    // screen, and waits until it closes: the id chosen, 0 when it was dismissed.
    UINT Run(QPoint at);

  private:
    QWidget* m_screen;
    QMenu* m_menu;
    UINT m_chosen = 0;
    bool m_closed = false;
};

} // namespace ce
