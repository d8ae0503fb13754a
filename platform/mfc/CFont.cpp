/*
 * Creates a font from a LOGFONTW, or lends a temporary wrapper for an existing handle.
 */
#include "mfc/CFont.h"

#include "mfc/AfxTemporaryInternal.h"

BOOL CFont::CreateFontIndirectW(const LOGFONTW* lf) {
    // A wrapper that already holds a font refuses another.
    if (lf == NULL || m_hObject != NULL) {
        return FALSE;
    }
    return Attach(::CreateFontIndirectW(lf));
}

CFont* CFont::FromHandle(HFONT font) {
    static ce::TemporaryWrappers<CFont, HGDIOBJ> wrappers;
    if (font == NULL) {
        return NULL;
    }
    return wrappers.Get(font, [](CFont& w, HGDIOBJ h) { w.m_hObject = h; });
}
