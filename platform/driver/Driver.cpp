#include "driver/Driver.h"

#include "driver/NullDriver.h"

namespace ce {

namespace {
IDriver*& Installed() {
    static IDriver* driver = nullptr;
    return driver;
}
} // namespace

IDriver& Driver() {
    IDriver* driver = Installed();
    return driver ? *driver : NullDriver::Instance();
}

void SetDriver(IDriver* driver) {
    Installed() = driver;
}

} // namespace ce
