/*
 * Looks up the function for the role named in the environment and runs it in place of the tests.
 * The table fills during static initialisation, so the lookup belongs in main.
 */
#include "support/ChildRole.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace test {

namespace {

// Function-local: roles register from other files' static initialisers.
std::map<std::string, int (*)()>& Roles() {
    static std::map<std::string, int (*)()> roles;
    return roles;
}

} // namespace

ChildRole::ChildRole(const char* name, int (*body)()) {
    Roles()[name] = body;
}

void RunChildRoleIfAsked() {
    const char* name = std::getenv(kChildRoleVariable);
    // An empty value counts as no role.
    if (name == nullptr || *name == 0) {
        return;
    }
    auto found = Roles().find(name);
    if (found == Roles().end()) {
        std::fprintf(stderr, "%s=%s: no such role in this test binary\n", kChildRoleVariable, name);
        std::fflush(nullptr);
        ::_exit(70);
    }
    const int status = found->second();
    // _exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    ::_exit(status & 0xFF);
}

} // namespace test
