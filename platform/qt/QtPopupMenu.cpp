/*
 * Fills a QMenu from the entries and runs it modally: Run opens it, then pumps the core's message
 * queue until a signal handler marks it closed. The choice travels as the action's data through
 * m_chosen to Run's result. Neither m_chosen nor m_closed is reset, so one object serves one Run.
 */
#include "qt/QtPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <algorithm>

#include "gdi/WinGdi.h"
#include "qt/QtConvert.h"
#include "qt/QtFontCache.h"
#include "user/WinUser.h"

namespace ce {

QtPopupMenu::QtPopupMenu(QWidget* screen, const std::vector<MenuEntry>& entries)
    : m_screen(screen), m_menu(new QMenu(screen)) {
    m_menu->setObjectName("cePopupMenu");
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    m_menu->setFont(QtFontCache::Make(lf));
    for (const MenuEntry& entry : entries) {
        if (entry.separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(ToQString(entry.text));
        action->setData(entry.id);
        action->setEnabled(entry.enabled);
    }
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction* action) { m_chosen = action->data().toUInt(); });
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_closed = true; });
}

QtPopupMenu::~QtPopupMenu() {
    delete m_menu;
}

UINT QtPopupMenu::Run(QPoint at) {
    const QSize size = m_menu->sizeHint();
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // On a screen 240 wide, a menu 100 wide asked for at 200 opens at 140; one wider than the
    // screen opens at the left edge.
    const QRect screen = m_screen->rect();
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - size.height())));
    // Turns null if a dispatched message destroys the menu, which ends the loop.
    QPointer<QMenu> menu(m_menu);
    menu->popup(m_screen->mapToGlobal(at));
    while (menu && !m_closed && menu->isVisible()) {
        MSG msg;
        // The two ranges leave out WM_QUIT, which this loop does not ask for.
        if (PeekMessageW(&msg, nullptr, 0, WM_QUIT - 1, PM_REMOVE) ||
            PeekMessageW(&msg, nullptr, WM_QUIT + 1, 0xFFFFFFFF, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        Driver().WaitForEvents();
    }
    if (menu && menu->isVisible()) {
        menu->hide();
    }
    return m_chosen;
}

} // namespace ce
