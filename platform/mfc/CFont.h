// A font wrapper.
#pragma once

#include "mfc/CGdiObject.h"

// Adds font types, creation and lookup by handle to CGdiObject's stored handle.
class CFont : public CGdiObject {
  public:
    CFont() = default;

    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirectW(const LOGFONTW* lf);
    static CFont* FromHandle(HFONT font);
};
