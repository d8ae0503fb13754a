#include "kernel/KernelObject.h"

#include <mutex>
#include <unordered_set>

#include "kernel/WinBase.h"

namespace ce {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::unordered_set<KernelObject*>& Live() {
    static std::unordered_set<KernelObject*> live;
    return live;
}

} // namespace

KernelObject::KernelObject() {
    std::lock_guard guard(Lock());
    Live().insert(this);
}

KernelObject::~KernelObject() {
    std::lock_guard guard(Lock());
    Live().erase(this);
}

KernelObject* KernelObject::FromHandle(HANDLE handle) {
    std::lock_guard guard(Lock());
    auto* object = static_cast<KernelObject*>(handle);
    return Live().count(object) ? object : nullptr;
}

} // namespace ce

BOOL CloseHandle(HANDLE handle) {
    ce::KernelObject* object = ce::KernelObject::FromHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete object;
    return TRUE;
}
