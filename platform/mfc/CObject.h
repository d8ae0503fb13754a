// The root of the class library.
#pragma once

#include "kernel/WinDef.h"

class CObject {
  public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject();
};
