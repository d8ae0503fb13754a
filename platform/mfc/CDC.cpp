#include "mfc/CDC.h"

#include "mfc/AfxTemporary.h"
#include "mfc/CBrush.h"
#include "mfc/CFont.h"
#include "mfc/CPen.h"
#include "user/WinUser.h"

CDC::~CDC() {
    Detach();
}

BOOL CDC::Attach(HDC hdc) {
    if (hdc == NULL || m_hDC != NULL)
        return FALSE;
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = NULL;
    return hdc;
}

CDC* CDC::FromHandle(HDC hdc) {
    static ce::TemporaryWrappers<CDC, HDC> wrappers;
    if (hdc == NULL)
        return NULL;
    return wrappers.Get(hdc, [](CDC& w, HDC h) { w.m_hDC = h; });
}

int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}
BOOL CDC::RestoreDC(int saved) {
    return ::RestoreDC(m_hDC, saved);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    if (object == NULL)
        return NULL;
    return ::SelectObject(m_hDC, object);
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (object == NULL)
        return NULL;
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (brush == NULL)
        return NULL;
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject)));
}

CPen* CDC::SelectObject(CPen* pen) {
    if (pen == NULL)
        return NULL;
    return CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject)));
}

CFont* CDC::SelectObject(CFont* font) {
    if (font == NULL)
        return NULL;
    return CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF color) {
    return ::SetBkColor(m_hDC, color);
}
COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (brush != NULL)
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (brush != NULL)
        ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::Rectangle(LPCRECT rect) {
    return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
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

BOOL CDC::TextOutW(int x, int y, LPCTSTR text, int count) {
    return ::ExtTextOutW(m_hDC, x, y, 0, NULL, text, UINT(count), NULL);
}

BOOL CDC::GetTextExtentExPointW(LPCTSTR text, int count, int maxExtent, int* fit, int* dx,
                                LPSIZE size) const {
    return ::GetTextExtentExPointW(m_hDC, text, count, maxExtent, fit, dx, size);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text, count, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& text) const {
    return GetTextExtent(text, text.GetLength());
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const {
    return ::GetTextMetricsW(m_hDC, metrics);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

int CDC::IntersectClipRect(LPCRECT rect) {
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hDC, index);
}
