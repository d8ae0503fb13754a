/*
 * Fills an empty wrapper with a new solid brush, or lends a temporary wrapper for an existing
 * handle.
 */
#include "mfc/CBrush.h"

#include "mfc/AfxTemporaryInternal.h"
#include "user/WinUser.h"

CBrush::CBrush(COLORREF color) {
    CreateSolidBrush(color);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    // A brush already held is kept, not replaced.
    if (m_hObject != NULL) {
        return FALSE;
    }
    return Attach(::CreateSolidBrush(color));
}

CBrush* CBrush::FromHandle(HBRUSH brush) {
    static ce::TemporaryWrappers<CBrush, HGDIOBJ> wrappers;
    if (brush == NULL) {
        return NULL;
    }
    return wrappers.Get(brush, [](CBrush& w, HGDIOBJ h) { w.m_hObject = h; });
}
