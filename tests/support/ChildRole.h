// A child process's part in a test. A test starts its own binary again with POSVIA_TEST_ROLE
// naming a role; the test main then runs that role instead of the tests, so the role is never
// listed, run or skipped as a test of its own.
#pragma once

namespace test {

constexpr const char* kChildRoleVariable = "POSVIA_TEST_ROLE";

// Registers a role at static initialisation; the body's result is the process's exit status.
class ChildRole {
  public:
    ChildRole(const char* name, int (*body)());
};

// In a process started for a role: runs it and ends the process. Otherwise returns at once;
// an unknown role ends the process with status 70 and a message.
void RunChildRoleIfAsked();

} // namespace test
