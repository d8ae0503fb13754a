// A pen wrapper.
#pragma once

#include "mfc/CGdiObject.h"

// Adds pen creation and a typed handle to CGdiObject, whose m_hObject stores the pen.
class CPen : public CGdiObject {
  public:
    CPen() = default;
    CPen(int style, int width, COLORREF color);

    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color);
    static CPen* FromHandle(HPEN pen);
};
