// The COMBOBOX class: an edit field with a drop-down list (its peer's calls: driver/CoreCalls.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/CoreCalls.h"
#include "user/WindowCore.h"

namespace ce {

struct ComboItem {
    std::u16string text;
    LPARAM data = 0;
};

struct ComboState : WindowExtra {
    std::vector<ComboItem> items;
    int curSel = -1;
    bool dropped = false;
    int droppedHeight = 0;
    int limit = 0;
    DWORD selStart = 0;
    DWORD selEnd = 0;
};

} // namespace ce
