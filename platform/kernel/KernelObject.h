// What a kernel HANDLE points at; CloseHandle deletes it.
#pragma once

#include "kernel/WinDef.h"

namespace ce {

class KernelObject {
  public:
    KernelObject();
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    HANDLE Handle() { return this; }
    // The live object behind a handle, or nullptr.
    static KernelObject* FromHandle(HANDLE handle);
};

} // namespace ce
