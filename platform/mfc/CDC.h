// A device context wrapper. A CDC made by FromHandle or Attach does not release its DC.
#pragma once

#include "gdi/WinGdi.h"
#include "mfc/CObject.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"

class CGdiObject;
class CBrush;
class CPen;
class CFont;

class CDC : public CObject {
  public:
    CDC() = default;
    ~CDC() override;

    HDC m_hDC = NULL;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();
    // A temporary wrapper; valid while the calling handler runs.
    static CDC* FromHandle(HDC hdc);

    int SaveDC();
    BOOL RestoreDC(int saved);

    // Each returns the wrapper of the object selected before (temporary), NULL on failure.
    CGdiObject* SelectObject(CGdiObject* object);
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    CFont* SelectObject(CFont* font);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;

    void FillRect(LPCRECT rect, CBrush* brush);
    // With a brush of its own, deleted before it returns.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FrameRect(LPCRECT rect, CBrush* brush);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    void DrawFocusRect(LPCRECT rect);
    int DrawTextW(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawTextW(const CString& text, LPRECT rect, UINT format);
    BOOL TextOutW(int x, int y, LPCTSTR text, int count);
    BOOL GetTextExtentExPointW(LPCTSTR text, int count, int maxExtent, int* fit, int* dx,
                               LPSIZE size) const;
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const;
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);
    int GetDeviceCaps(int index) const;
};
