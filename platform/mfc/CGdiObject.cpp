/*
 * Keeps at most one GDI handle: Attach refuses a second, and DeleteObject clears the member
 * through Detach, so the destructor finds nothing left.
 */
#include "mfc/CGdiObject.h"

CGdiObject::~CGdiObject() {
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == NULL || m_hObject != NULL) {
        return FALSE;
    }
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = NULL;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == NULL) {
        return FALSE;
    }
    return ::DeleteObject(Detach());
}
