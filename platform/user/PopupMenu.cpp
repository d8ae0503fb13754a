#include "user/PopupMenu.h"

#include <map>
#include <memory>

namespace ce {

namespace {

// Handles count up and are never reused, so a destroyed menu's handle stays dead.
struct MenuTable {
    std::map<HMENU, std::unique_ptr<PopupMenu>> menus;
    UINT_PTR next = 0x4D000;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

} // namespace

HMENU PopupMenu::Create() {
    MenuTable& table = Table();
    HMENU handle = reinterpret_cast<HMENU>(table.next);
    table.next += 4;
    table.menus[handle] = std::make_unique<PopupMenu>();
    return handle;
}

PopupMenu* PopupMenu::From(HMENU menu) {
    MenuTable& table = Table();
    auto it = table.menus.find(menu);
    return it == table.menus.end() ? nullptr : it->second.get();
}

bool PopupMenu::Destroy(HMENU menu) {
    return Table().menus.erase(menu) != 0;
}

void PopupMenu::Append(UINT id, UINT flags, std::u16string text) {
    m_items.push_back(Item{id, flags, std::move(text)});
}

int PopupMenu::Find(UINT item, UINT flags) const {
    if (flags & MF_BYPOSITION) {
        return item < m_items.size() ? static_cast<int>(item) : -1;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!(m_items[i].flags & MF_SEPARATOR) && m_items[i].id == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<MenuEntry> PopupMenu::Entries() const {
    std::vector<MenuEntry> entries;
    entries.reserve(m_items.size());
    for (const Item& item : m_items) {
        const bool separator = (item.flags & MF_SEPARATOR) != 0;
        entries.push_back(MenuEntry{separator ? 0 : item.id, separator ? u"" : item.text, separator,
                                    (item.flags & (MF_GRAYED | MF_DISABLED)) == 0});
    }
    return entries;
}

} // namespace ce
