// A GDI object owned by its wrapper: deleted with it unless detached.
#pragma once

#include "gdi/WinGdi.h"
#include "mfc/CObject.h"

class CGdiObject : public CObject {
  public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = NULL;

    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
};
