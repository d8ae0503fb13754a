// The tests without a display: child roles first, then every test under the watchdog.
#include <gtest/gtest.h>

#include "support/ChildRole.h"
#include "support/TestWatchdog.h"

int main(int argc, char** argv) {
    test::RunChildRoleIfAsked();
    testing::InitGoogleTest(&argc, argv);
    test::TestWatchdog::Install();
    return RUN_ALL_TESTS();
}
