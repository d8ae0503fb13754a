// Update regions, BeginPaint and window DCs.
#include "gdi/GdiCore.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

class NullPaintSurface : public IPaintSurface {
  public:
    void SetClip(const RECT*) override {}
    void FillRect(const RECT&, COLORREF) override {}
    void Rectangle(const RECT&, const PenInfo*, const COLORREF*) override {}
    void Line(POINT, POINT, const PenInfo&) override {}
    void DrawText(const RECT&, std::u16string_view, UINT, const LOGFONTW&, COLORREF, int,
                  COLORREF) override {}
    void DrawFocusRect(const RECT&) override {}
    void DrawPixels(int, int, int, int, const COLORREF*, COLORREF, UINT) override {}
};

void AddUpdate(Window& window, const RECT* rect, bool erase) {
    RECT client = ClientRectOf(window);
    RECT r = client;
    if (rect) {
        IntersectRect(&r, rect, &client);
    }
    if (IsRectEmpty(&r)) {
        return;
    }
    if (window.hasUpdate) {
        UnionRect(&window.updateRect, &window.updateRect, &r);
    } else {
        window.updateRect = r;
    }
    window.hasUpdate = true;
    window.eraseUpdate = window.eraseUpdate || erase;
}

} // namespace

IPaintSurface& NullSurface() {
    static NullPaintSurface surface;
    return surface;
}

PaintScope::PaintScope(HWND hwnd, IPaintSurface& surface, const RECT& updateRect)
    : m_hwnd(hwnd), m_previous(nullptr), m_previousRect{} {
    if (Window* w = FindWindowRecord(hwnd)) {
        m_previous = w->paintSurface;
        m_previousRect = w->paintRect;
        w->paintSurface = &surface;
        w->paintRect = updateRect;
    }
}

PaintScope::~PaintScope() {
    if (Window* w = FindWindowRecord(m_hwnd)) {
        w->paintSurface = m_previous;
        w->paintRect = m_previousRect;
    }
}

IPaintSurface* GetPaintSurface(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? w->paintSurface : nullptr;
}

HDC CreateWindowDC(HWND hwnd, IPaintSurface* surface, const RECT* clip) {
    HFONT font = nullptr;
    if (hwnd) {
        font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    }
    return CreateSurfaceDC(surface, clip, font);
}

void ReleaseWindowDC(HDC hdc) {
    DeleteSurfaceDC(hdc);
}

} // namespace ce

using ce::FindWindowRecord;
using ce::Window;

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    if (!hwnd) {
        for (HWND each : ce::AllWindows()) {
            InvalidateRect(each, nullptr, erase);
        }
        return TRUE;
    }
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return FALSE;
    }
    ce::AddUpdate(*w, rect, erase != FALSE);
    if (w->peer && w->redraw) {
        w->peer->Invalidate(rect);
    }
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return FALSE;
    }
    if (!rect) {
        w->hasUpdate = false;
        w->eraseUpdate = false;
        return TRUE;
    }
    // One rectangle cannot hold a hole: only a rectangle that covers the update clears it.
    RECT both;
    UnionRect(&both, &w->updateRect, rect);
    if (w->hasUpdate && EqualRect(&both, rect)) {
        w->hasUpdate = false;
        w->eraseUpdate = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return FALSE;
    }
    if (w->peer) {
        w->peer->Update();
    } else if (w->hasUpdate) {
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return FALSE;
    }
    if (rect) {
        *rect = w->hasUpdate ? w->updateRect : RECT{0, 0, 0, 0};
    }
    return w->hasUpdate;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !ps) {
        return nullptr;
    }
    *ps = PAINTSTRUCT{};
    RECT client = ce::ClientRectOf(*w);
    bool inScope = w->paintSurface != nullptr;
    ce::IPaintSurface* surface = inScope ? w->paintSurface : &ce::NullSurface();
    RECT paint = inScope ? w->paintRect : (w->hasUpdate ? w->updateRect : client);
    bool erase = inScope || w->eraseUpdate;
    w->hasUpdate = false;
    w->eraseUpdate = false;
    HDC hdc = ce::CreateWindowDC(hwnd, surface);
    if (!hdc) {
        return nullptr;
    }
    IntersectClipRect(hdc, paint.left, paint.top, paint.right, paint.bottom);
    ps->hdc = hdc;
    ps->rcPaint = paint;
    if (erase) {
        ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
    }
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) {
        ce::ReleaseWindowDC(ps->hdc);
    }
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        return ce::CreateWindowDC(nullptr, &ce::NullSurface());
    }
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return nullptr;
    }
    return ce::CreateWindowDC(hwnd, w->paintSurface ? w->paintSurface : &ce::NullSurface());
}

int ReleaseDC(HWND, HDC hdc) {
    if (!hdc || !ce::GetSurfaceOfDC(hdc)) {
        return 0;
    }
    ce::ReleaseWindowDC(hdc);
    return 1;
}
