#include "mfc/CGdiObject.h"

#include "mfc/AfxTemporary.h"

CGdiObject::~CGdiObject() {
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == NULL || m_hObject != NULL)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = NULL;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == NULL)
        return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObjectW(int size, LPVOID buffer) const {
    return ::GetObjectW(m_hObject, size, buffer);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    static ce::TemporaryWrappers<CGdiObject, HGDIOBJ> wrappers;
    if (object == NULL)
        return NULL;
    return wrappers.Get(object, [](CGdiObject& w, HGDIOBJ h) { w.m_hObject = h; });
}
