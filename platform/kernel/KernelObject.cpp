/*
 * Tracks live kernel objects in a locked set, so a handle is looked up before use. Constructors
 * add the object, destructors remove it.
 */
#include "kernel/KernelObject.h"

#include <mutex>
#include <unordered_set>

#include "kernel/WinBase.h"

namespace ce {

namespace {

// Never destroyed: handles are still closed by exit handlers that run after static
// destructors.
std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::unordered_set<KernelObject*>& Live() {
    static auto* live = new std::unordered_set<KernelObject*>;
    return *live;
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
    // Only the pointer's value is compared; a stale handle is not dereferenced.
    return Live().count(object) ? object : nullptr;
}

} // namespace ce

BOOL CloseHandle(HANDLE handle) {
    ce::KernelObject* object = ce::KernelObject::FromHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // FromHandle has released the lock by now, which the destructor needs to take itself. It is
    // virtual, so the derived class cleans up too.
    delete object;
    return TRUE;
}
