// A brush wrapper.
#pragma once

#include "mfc/CGdiObject.h"

// Adds brush types, creation and lookup by handle to the object handle kept in CGdiObject.
class CBrush : public CGdiObject {
  public:
    CBrush() = default;
    explicit CBrush(COLORREF color);

    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color);
    static CBrush* FromHandle(HBRUSH brush);
};
