// Image lists: images of one size, each with its transparent colour, and overlay slots.
#include <array>
#include <unordered_map>
#include <vector>

#include "commctrl/CommCtrl.h"
#include "gdi/GdiCore.h"
#include "user/WindowCore.h"

namespace {

// The pixels lie row by row, cx * cy of them as given by the owning list, so an image carries no
// size of its own.
struct Image {
    std::vector<COLORREF> pixels;
    COLORREF transparent;
};

// Slot 0 of overlays stays at -1, which lets an overlay number index the array directly.
struct ImageList {
    int cx;
    int cy;
    UINT flags;
    std::vector<Image> images;
    std::array<int, 16> overlays; // overlay 1..15 -> image index, -1 when unset
};

// A handle is a key into this map, not a pointer, so a handle to a destroyed list fails the
// lookup. nextKey only counts up and a freed key is not handed out again.
struct ImageListTable {
    std::unordered_map<std::uintptr_t, ImageList> lists;
    std::uintptr_t nextKey = 1;
};
ImageListTable& Lists() {
    static ImageListTable table;
    return table;
}

// The pointer stays good while other lists are added, since unordered_map does not move its
// elements, but ends when this list is destroyed. A null handle finds nothing, because keys have
// their low bits set.
ImageList* Find(HIMAGELIST handle) {
    auto& table = Lists();
    auto it = table.lists.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.lists.end() ? nullptr : &it->second;
}

// Weighted mean per channel, rounded down: a channel of 200 mixed with 100 at 25 percent gives
// (200 * 75 + 100 * 25) / 100 = 175.
COLORREF Blend(COLORREF pixel, COLORREF with, int percent) {
    auto mix = [&](BYTE a, BYTE b) {
        return static_cast<BYTE>((a * (100 - percent) + b * percent) / 100);
    };
    return RGB(mix(GetRValue(pixel), GetRValue(with)), mix(GetGValue(pixel), GetGValue(with)),
               mix(GetBValue(pixel), GetBValue(with)));
}

void DrawImage(ce::IPaintSurface& surface, const ImageList& list, const Image& image, int x, int y,
               UINT style) {
    // Mask and blend styles rewrite pixels, so they work on a copy and the stored image keeps its
    // colours. Mask wins when both styles are set, and 50 percent wins over 25.
    std::vector<COLORREF> pixels = image.pixels;
    if (style & ILD_MASK) {
        for (COLORREF& p : pixels) {
            p = p == image.transparent ? RGB(255, 255, 255) : RGB(0, 0, 0);
        }
    } else if (style & (ILD_BLEND50 | ILD_BLEND25)) {
        COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        int percent = (style & ILD_BLEND50) ? 50 : 25;
        for (COLORREF& p : pixels) {
            // Transparent pixels are left unblended; otherwise they would no longer equal the key
            // colour passed to DrawPixels and would show up as a solid box.
            if (p != image.transparent) {
                p = Blend(p, highlight, percent);
            }
        }
    }
    // The overlay bits are removed here because ImageList_Draw handles the overlay as a second
    // call.
    surface.DrawPixels(x, y, list.cx, list.cy, pixels.data(), image.transparent,
                       style & ~ILD_OVERLAYMASK);
}

} // namespace

// The last parameter is ignored: the vector grows as needed. The initial count reserves room but
// adds no images, so the list starts empty.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx <= 0 || cy <= 0) {
        return nullptr;
    }
    auto& table = Lists();
    // The first list gets (1 << 4) | 3 = 0x13, the second 0x23. The fixed low bits keep a handle
    // from being null.
    std::uintptr_t key = (table.nextKey++ << 4) | 0x3;
    ImageList list{cx, cy, flags, {}, {}};
    // The braces above leave zeros, and 0 is a valid image index, so unset slots must be marked
    // with -1.
    list.overlays.fill(-1);
    if (initial > 0) {
        list.images.reserve(static_cast<std::size_t>(initial));
    }
    table.lists.emplace(key, std::move(list));
    ce::CountLiveObject(+1);
    return reinterpret_cast<HIMAGELIST>(key);
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
    // An unknown handle or a second destroy erases nothing and returns before the live object
    // count is lowered, so each list is counted down once.
    if (Lists().lists.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
        return FALSE;
    }
    ce::CountLiveObject(-1);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    ImageList* list = Find(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    ImageList* list = Find(handle);
    if (!list || !cx || !cy) {
        return FALSE;
    }
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

// The caller must supply cx * cy pixels; the length cannot be checked here. They are copied, so
// the buffer may be released afterwards.
int ImageList_AddPixels(HIMAGELIST handle, const COLORREF* pixels, COLORREF transparent) {
    ImageList* list = Find(handle);
    if (!list || !pixels) {
        return -1;
    }
    Image image{std::vector<COLORREF>(pixels, pixels + static_cast<std::size_t>(list->cx) *
                                                           static_cast<std::size_t>(list->cy)),
                transparent};
    list->images.push_back(std::move(image));
    return static_cast<int>(list->images.size()) - 1;
}

// An icon of another size is scaled to the list's size, pixel by pixel.
int ImageList_AddIcon(HIMAGELIST handle, HICON icon) {
    ImageList* list = Find(handle);
    if (!list) {
        return -1;
    }
    const ce::IconImage* source = ce::GetIconImage(icon, list->cx);
    if (!source || !source->pixels || source->width <= 0 || source->height <= 0) {
        return -1;
    }
    Image image{std::vector<COLORREF>(static_cast<std::size_t>(list->cx) *
                                      static_cast<std::size_t>(list->cy)),
                source->transparent};
    for (int y = 0; y < list->cy; ++y) {
        for (int x = 0; x < list->cx; ++x) {
            // Nearest pixel at or before the exact position: from a 32 pixel source to a list 16
            // wide, x = 5 reads column 10 and x = 15 reads column 30. Since x < cx, the result
            // stays below the source width. Nothing is averaged, so transparent pixels keep their
            // exact key colour.
            int sx = x * source->width / list->cx;
            int sy = y * source->height / list->cy;
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(list->cx) +
                         static_cast<std::size_t>(x)] =
                source->pixels[static_cast<std::size_t>(sy) *
                                   static_cast<std::size_t>(source->width) +
                               static_cast<std::size_t>(sx)];
        }
    }
    list->images.push_back(std::move(image));
    return static_cast<int>(list->images.size()) - 1;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
    ImageList* list = Find(handle);
    // The image index is checked when the slot is set, and ImageList_Draw relies on that: it tests
    // a slot only for -1. Code that removes images would have to update the overlays too.
    if (!list || overlay < 1 || overlay > 15 || image < 0 ||
        image >= static_cast<int>(list->images.size())) {
        return FALSE;
    }
    list->overlays[static_cast<std::size_t>(overlay)] = image;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC hdc, int x, int y, UINT style) {
    ImageList* list = Find(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size()) ||
        GetDeviceCaps(hdc, LOGPIXELSY) == 0) {
        return FALSE;
    }
    POINT origin{};
    ce::IPaintSurface* surface = ce::GetDrawingSurface(hdc, &origin);
    // A valid DC without a drawing surface counts as success, with nothing drawn.
    if (!surface) {
        return TRUE;
    }
    x += origin.x;
    y += origin.y;
    DrawImage(*surface, *list, list->images[static_cast<std::size_t>(index)], x, y, style);
    // The overlay goes on top through its own transparency.
    UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    // The mask leaves four bits, so a style of 0x0200 selects overlay 2 and the number cannot
    // exceed the 16 slots.
    if (overlay != 0 && list->overlays[overlay] >= 0) {
        // Mask and blend bits in the style carry over, so a selected image and its overlay are
        // tinted alike.
        DrawImage(*surface, *list, list->images[static_cast<std::size_t>(list->overlays[overlay])],
                  x, y, style | ILD_TRANSPARENT);
    }
    return TRUE;
}
