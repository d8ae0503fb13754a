/*
 * Creates a pen only while the wrapper is empty; FromHandle instead puts an existing handle into a
 * wrapper from a pool shared by all calls.
 */
#include "mfc/CPen.h"

#include "mfc/AfxTemporaryInternal.h"

CPen::CPen(int style, int width, COLORREF color) {
    CreatePen(style, width, color);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (m_hObject != NULL) {
        return FALSE;
    }
    return Attach(::CreatePen(style, width, color));
}

CPen* CPen::FromHandle(HPEN pen) {
    static ce::TemporaryWrappers<CPen, HGDIOBJ> wrappers;
    if (pen == NULL) {
        return NULL;
    }
    return wrappers.Get(pen, [](CPen& w, HGDIOBJ h) { w.m_hObject = h; });
}
