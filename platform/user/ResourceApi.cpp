// The program's registered resources, icons and cursors.
#include <cstdlib>
#include <map>

#include "user/UserInternal.h"

namespace ce {

namespace {

struct Resources {
    std::map<int, const DLGTEMPLATE_DATA*> dialogs;
    std::map<int, std::vector<IconImage>> icons;
};

Resources& Registry() {
    static Resources resources;
    return resources;
}

// An icon handle is a token: this tag and the icon's id.
constexpr UINT_PTR kIconTag = 0x1C000000;
constexpr UINT_PTR kCursorTag = 0x1D000000;

} // namespace

void RegisterDialogResource(int id, const DLGTEMPLATE_DATA* tmpl) {
    Registry().dialogs[id] = tmpl;
}

const DLGTEMPLATE_DATA* FindDialogResource(int id) {
    auto& d = Registry().dialogs;
    auto it = d.find(id);
    return it == d.end() ? nullptr : it->second;
}

void RegisterIconResource(int id, std::vector<IconImage> images) {
    Registry().icons[id] = std::move(images);
}

const IconImage* GetIconImage(HICON icon, int size) {
    UINT_PTR token = reinterpret_cast<UINT_PTR>(icon);
    if ((token & ~static_cast<UINT_PTR>(0xFFFF)) != kIconTag) {
        return nullptr;
    }
    auto& icons = Registry().icons;
    auto it = icons.find(static_cast<int>(token & 0xFFFF));
    if (it == icons.end() || it->second.empty()) {
        return nullptr;
    }
    const IconImage* best = nullptr;
    for (const auto& image : it->second) {
        if (!best || std::abs(image.width - size) < std::abs(best->width - size) ||
            (std::abs(image.width - size) == std::abs(best->width - size) &&
             image.width > best->width)) {
            best = &image;
        }
    }
    return best;
}

} // namespace ce

namespace {
HCURSOR g_cursor = nullptr;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    if (!name || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
    auto& icons = ce::Registry().icons;
    if (icons.find(id) == icons.end()) {
        return nullptr;
    }
    return reinterpret_cast<HICON>(ce::kIconTag | static_cast<UINT_PTR>(id));
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    if (name != IDC_ARROW && name != IDC_WAIT) {
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(ce::kCursorTag | reinterpret_cast<UINT_PTR>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    bool wait = cursor == LoadCursorW(nullptr, IDC_WAIT);
    ce::Driver().SetCursor(wait ? ce::CursorKind::Wait : ce::CursorKind::Arrow);
    return old;
}
