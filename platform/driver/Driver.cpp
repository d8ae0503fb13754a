#include "driver/Driver.h"

#include <cstdio>
#include <cstdlib>

namespace ce {

namespace {
// Constant-initialised, so a default registered by another file's initialiser is never lost.
IDriver* g_installed = nullptr;
IDriver* g_default = nullptr;
} // namespace

IDriver& Driver() {
    if (IDriver* driver = g_installed ? g_installed : g_default) {
        return *driver;
    }
    std::fputs("ce: no driver to draw with\n", stderr);
    std::abort();
}

void SetDriver(IDriver* driver) {
    g_installed = driver;
}

void SetDefaultDriver(IDriver* driver) {
    g_default = driver;
}

} // namespace ce
