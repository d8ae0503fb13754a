// What USER, common controls and drivers need of GDI that is not Win32 API.
#pragma once

#include "driver/Driver.h"
#include "gdi/WinGdi.h"

namespace ce {

// A DC drawing on a surface (USER makes window DCs with it). surface may be NULL (drawing is
// dropped, measuring works). The DC's font starts as font, else the system font when font is
// not a font; pen BLACK_PEN, brush WHITE_BRUSH, black text on white, OPAQUE. clip (NULL:
// none) bounds all drawing and stays when the program's own clip is reset.
HDC CreateSurfaceDC(IPaintSurface* surface, const RECT* clip, HFONT font);
// Frees a DC made by CreateSurfaceDC; the objects selected into it stay alive.
void DeleteSurfaceDC(HDC hdc);
// The surface a DC draws on (NULL for an unknown DC or one without a surface).
IPaintSurface* GetSurfaceOfDC(HDC hdc);
// For drawing on a DC from outside GDI (image lists): applies the DC's clip to its surface
// and gives the viewport origin to add to logical points. NULL when there is nothing to draw on.
IPaintSurface* GetDrawingSurface(HDC hdc, POINT* origin);

// The logical font of a font handle, stock fonts included (NULL for anything else).
const LOGFONTW* GetFontInfo(HFONT font);
// The font a DC holds at the moment (NULL for an unknown DC).
const LOGFONTW* GetDCFont(HDC hdc);
// The stock system font: face "System", lfHeight -12 (12 px), normal weight.
HFONT GetSystemFont();
// The logical font of the system font, for code that wants metrics without a handle.
const LOGFONTW& SystemLogFont();

// A brush that DeleteObject leaves alone (USER's system colour brushes).
HBRUSH CreatePermanentBrush(COLORREF color);
// A brush's colour; false for an unknown handle or the null brush.
bool GetBrushColor(HBRUSH brush, COLORREF* color);

// Objects other than GDI's own that count as live GDI objects (image lists): +1 when one is
// made, -1 when it is freed.
void CountLiveObject(int delta);

} // namespace ce
