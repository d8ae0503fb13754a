// GDI: device contexts, brushes, pens, fonts and text. Drawing goes to the driver.
#pragma once

#include "driver/DriverTypes.h"
#include "kernel/WinDef.h"

// GetTextMetricsW fills these fields by position, so their order must match its initializer. The
// first seven come from the driver's font metrics, the weight from the logical font.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE HANGUL_CHARSET = 129;

// CreatePen accepts just these three styles and returns null for others. PS_NULL makes a real pen
// object that draws no outline.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_NULL = 5;

// Indexes for GetStockObject, not handles. Each one down to DEFAULT_GUI_FONT needs an entry made
// in the GdiObjectTable constructor; an index without one, such as 9, gives null.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// What GetObjectW copies out for a pen. Only the x of lopnWidth carries the width.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
// What GetObjectW copies out for a brush. The style is BS_NULL for the null brush and BS_SOLID
// otherwise, and lbHatch is 0.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Region kinds, as IntersectClipRect and SelectClipRgn return them.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Index values for GetDeviceCaps: pixels per inch across and down, then the width and height in
// pixels.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
// Returns the number of bytes written, or the size needed when buffer is null; 0 means failure.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
// Returns the object that was selected before. Put it back before deleting the new one, since
// DeleteObject fails while a DC holds it.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// The types GetCurrentObject knows; with another type it returns null.
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;

int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count,
                 const int* dx);
// Flags that may be combined. Both act on the rectangle, so they do nothing when rect is null.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
// fit, dx and size are each optional. maxExtent matters only for fit.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           LPSIZE size);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN region);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position);

// Live GDI objects (brushes, pens, fonts, bitmaps) created and not yet deleted.
int GdiGetLiveObjectCount();

// Plain text replacement: these names become the wide versions wherever they appear after this
// header.
#define CreateFontIndirect CreateFontIndirectW
#define GetTextExtentExPoint GetTextExtentExPointW
