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
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    CFont* SelectObject(CFont* font);
    HGDIOBJ SelectObject(HGDIOBJ object);

    COLORREF SetTextColor(COLORREF color);
    int SetBkMode(int mode);

    void FillRect(LPCRECT rect, CBrush* brush);
    BOOL Rectangle(LPCRECT rect);
    void DrawFocusRect(LPCRECT rect);
    int DrawTextW(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawTextW(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCTSTR text, int count) const;
};
