// DCs: making and freeing them, their states, colours, origin and clip.
#include <algorithm>
#include <utility>

#include "gdi/DeviceContext.h"
#include "gdi/GdiCore.h"

using ce::DeviceContext;

namespace {

// No clip at all counts as SIMPLEREGION; only a rectangle without width or height is a NULLREGION.
int RegionKind(const std::optional<RECT>& clip) {
    if (clip && (clip->right <= clip->left || clip->bottom <= clip->top)) {
        return NULLREGION;
    }
    return SIMPLEREGION;
}

} // namespace

namespace ce {

HDC CreateSurfaceDC(IPaintSurface* surface, const RECT* clip, HFONT font) {
    // A null font, or one GetFontInfo does not know, is replaced by the system font, so the DC
    // starts with a usable one.
    HGDIOBJ selected = font && GetFontInfo(font) ? font : GetSystemFont();
    return DeviceContext::Add(new DeviceContext(surface, clip, selected, false));
}

// Frees only DCs that draw on a surface; memory DCs are left to DeleteDC, which in turn refuses
// surface DCs. An unknown handle is ignored.
void DeleteSurfaceDC(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (dc && !dc->IsMemory()) {
        DeviceContext::Remove(hdc);
    }
}

IPaintSurface* GetSurfaceOfDC(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc ? dc->Surface() : nullptr;
}

// Unlike GetSurfaceOfDC, this goes through Prepare, so it is the call to make before drawing. A
// null origin is allowed, and an unknown DC leaves *origin untouched.
IPaintSurface* GetDrawingSurface(HDC hdc, POINT* origin) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return nullptr;
    }
    if (origin) {
        *origin = dc->State().origin;
    }
    return dc->Prepare();
}

// Null comes back only for an unknown handle, because Font falls back to the system font.
const LOGFONTW* GetDCFont(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc ? &dc->Font() : nullptr;
}

} // namespace ce

// The result is the depth of the saved stack, 1 after the first save, and can be passed to
// RestoreDC. 0 means the handle is unknown.
int SaveDC(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc ? dc->Save() : 0;
}

// A positive value names a level returned by SaveDC; a negative one counts back from the newest,
// so -1 undoes the last save.
BOOL RestoreDC(HDC hdc, int saved) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc && dc->Restore(saved) ? TRUE : FALSE;
}

// A memory DC has no surface here: drawing on it is dropped, and text is measured as on the
// screen.
HDC CreateCompatibleDC(HDC) {
    return DeviceContext::Add(new DeviceContext(nullptr, nullptr, ce::GetSystemFont(), true));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || !dc->IsMemory()) {
        return FALSE;
    }
    DeviceContext::Remove(hdc);
    return TRUE;
}

// The answers are fixed, whichever DC is asked: 96 dots per inch on a 240 by 320 screen. Other
// indexes give 0, as an unknown handle does.
int GetDeviceCaps(HDC hdc, int index) {
    if (!DeviceContext::Find(hdc)) {
        return 0;
    }
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
        return 240;
    case VERTRES:
        return 320;
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return 0xFFFFFFFF;
    }
    // Masking the top byte keeps a stored colour from ever equalling 0xFFFFFFFF, the value that
    // reports failure.
    return std::exchange(dc->State().textColor, color & 0x00FFFFFF);
}

COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc ? dc->State().textColor : 0xFFFFFFFF;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return 0xFFFFFFFF;
    }
    return std::exchange(dc->State().bkColor, color & 0x00FFFFFF);
}

COLORREF GetBkColor(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc ? dc->State().bkColor : 0xFFFFFFFF;
}

int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    // Only these two modes are stored. Both are nonzero, so a previous mode returned later cannot
    // be confused with the 0 for failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(dc->State().bkMode, mode);
}

int GetBkMode(HDC hdc) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    return dc ? dc->State().bkMode : 0;
}

// The clip is kept in device coordinates: with the origin at x = 10, a rectangle from 0 to 50 is
// stored as 10 to 60, and a later move of the origin does not shift it. Repeated calls can only
// narrow the clip.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return ERROR;
    }
    RECT r = dc->ToDevice(RECT{left, top, right, bottom});
    // A reversed rectangle is not swapped round but collapses to an empty one at its left or top
    // edge.
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    auto& clip = dc->State().clip;
    if (clip) {
        RECT c{std::max(clip->left, r.left), std::max(clip->top, r.top),
               std::min(clip->right, r.right), std::min(clip->bottom, r.bottom)};
        // Clips that do not meet come out reversed: 0 to 10 with 20 to 30 gives left 20, right 10,
        // which is stored as the empty 20 to 20.
        if (c.right < c.left) {
            c.right = c.left;
        }
        if (c.bottom < c.top) {
            c.bottom = c.top;
        }
        clip = c;
    } else {
        clip = r;
    }
    // The answer covers the base clip too, so it can be NULLREGION although the program's own clip
    // has an area.
    return RegionKind(dc->EffectiveClip());
}

// Only the NULL region is known here: it takes the program's clip away.
int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || region) {
        return ERROR;
    }
    // Only the program's clip goes; the base clip given when the DC was made still limits drawing.
    dc->State().clip.reset();
    return RegionKind(dc->EffectiveClip());
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->State().origin;
    }
    // Only later conversions use the new origin; the clip already stored stays where it is.
    dc->State().origin = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || !origin) {
        return FALSE;
    }
    *origin = dc->State().origin;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || !position) {
        return FALSE;
    }
    *position = dc->State().position;
    return TRUE;
}
