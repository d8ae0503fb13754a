/*
 * Answers a few Windows process calls from Linux ones: last error, module path, sleeping, ticks
 * and process id. GetModuleHandleW returns the address of a private token, and GetModuleFileNameW
 * accepts that token or null.
 */
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "kernel/CePath.h"
#include "kernel/WinBase.h"

namespace {

// One per thread, so a failure in one thread doesn't overwrite another's code.
thread_local DWORD t_lastError = ERROR_SUCCESS;

// The executable's module token: any non-null value, the same for the whole run.
char g_moduleToken;

// Tests run the program's code as if installed elsewhere.
std::string g_modulePathOverride;

} // namespace

void ce::SetModulePathForTest(std::string nativePath) {
    g_modulePathOverride = std::move(nativePath);
}

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    if (module && module != reinterpret_cast<HMODULE>(&g_moduleToken)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string native = g_modulePathOverride;
    if (native.empty()) {
        // readlink cuts without saying so: a full buffer is tried again, larger.
        native.resize(4096);
        ssize_t n = 0;
        while ((n = readlink("/proc/self/exe", native.data(), native.size())) ==
                   static_cast<ssize_t>(native.size()) &&
               native.size() < (static_cast<std::size_t>(1) << 20)) {
            // A 5000-byte path fills 4096, then fits in 8192. Doubling ends at 1 MiB; a failed
            // readlink leaves the path empty.
            native.resize(native.size() * 2);
        }
        native.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    if (native.empty()) {
        buffer[0] = 0;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    std::u16string path = ce::NativeToCePath(native);
    // size includes the terminator: a 10-unit path needs 11. With 10, nine units and a null are
    // written and 10 is returned.
    if (path.size() >= size) {
        // As Windows does: truncated and terminated, the full size returned.
        path.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

HINSTANCE GetModuleHandleW(LPCWSTR name) {
    if (name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HINSTANCE>(&g_moduleToken);
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        // pause returns after each handled signal, so it's called again forever.
        for (;;) {
            pause();
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Monotonic, so setting the clock doesn't move it. The 32-bit count wraps after about 49.7
    // days.
    return static_cast<DWORD>(static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                              static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL);
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}
