// What an HMENU stands for: the items of a popup menu, in order.
#pragma once

#include <string>
#include <vector>

#include "driver/Driver.h"
#include "user/WinUser.h"

namespace ce {

class PopupMenu {
  public:
    struct Item {
        UINT id;
        UINT flags; // MF_SEPARATOR, MF_GRAYED, MF_DISABLED
        std::u16string text;
    };

    static HMENU Create();
    // NULL for a handle that is not a live menu.
    static PopupMenu* From(HMENU menu);
    static bool Destroy(HMENU menu);

    void Append(UINT id, UINT flags, std::u16string text);
    // The index of the item (by command id or by position), -1 for none.
    int Find(UINT item, UINT flags) const;
    std::vector<Item>& Items() { return m_items; }
    // The items as the driver shows them.
    std::vector<MenuEntry> Entries() const;

  private:
    std::vector<Item> m_items;
};

} // namespace ce
