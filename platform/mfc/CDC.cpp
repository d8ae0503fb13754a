/*
 * Wraps drawing calls on one device context. The typed SelectObject overloads pass a raw handle to
 * the HGDIOBJ overload, then wrap the handle that was selected before, so that the caller can
 * select it back when done.
 */
#include "mfc/CDC.h"

#include "mfc/AfxTemporaryInternal.h"
#include "mfc/CBrush.h"
#include "mfc/CFont.h"
#include "mfc/CPen.h"
#include "user/WinUser.h"

CDC::~CDC() {
    // Only forgets the handle; a derived class that must release its DC does so in its own
    // destructor, which runs earlier.
    Detach();
}

BOOL CDC::Attach(HDC hdc) {
    // One DC at a time: a second Attach fails until Detach is called.
    if (hdc == NULL || m_hDC != NULL) {
        return FALSE;
    }
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = NULL;
    return hdc;
}

CDC* CDC::FromHandle(HDC hdc) {
    // Shared by all callers, so a repeated handle gets the same wrapper while its entry lasts.
    static ce::TemporaryWrappers<CDC, HDC> wrappers;
    if (hdc == NULL) {
        return NULL;
    }
    return wrappers.Get(hdc, [](CDC& w, HDC h) { w.m_hDC = h; });
}

int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}
BOOL CDC::RestoreDC(int saved) {
    return ::RestoreDC(m_hDC, saved);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    if (object == NULL) {
        return NULL;
    }
    return ::SelectObject(m_hDC, object);
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (brush == NULL) {
        return NULL;
    }
    // m_hObject is a raw handle, so this picks the HGDIOBJ overload and does not recurse. A NULL
    // result stays NULL through FromHandle.
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject)));
}

CPen* CDC::SelectObject(CPen* pen) {
    if (pen == NULL) {
        return NULL;
    }
    return CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font) {
    if (font == NULL) {
        return NULL;
    }
    return CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject)));
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}
int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (brush != NULL) {
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
    }
}

BOOL CDC::Rectangle(LPCRECT rect) {
    return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    ::DrawFocusRect(m_hDC, rect);
}

int CDC::DrawTextW(LPCTSTR text, int count, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, count, rect, format);
}

int CDC::DrawTextW(const CString& text, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    // Zeroed so that a failed measurement gives 0 by 0.
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text, count, &size);
    return CSize(size);
}
