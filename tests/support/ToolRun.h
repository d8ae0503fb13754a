// Runs a command-line companion as a whole process and keeps its status and both outputs.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "crt/TestFiles.h"

namespace test {

struct ToolResult {
    int status;
    std::string out;
    std::string err;
};

// Single-quoted for the shell, quotes inside included.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    q += '\'';
    return q;
}

inline ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                          const std::string& cwd) {
    TempDir scratch;
    // Appended piece by piece: GCC 12 warns falsely on "literal" + std::string here.
    std::string command = "cd ";
    command += ShellQuote(cwd);
    command += " && ";
    command += ShellQuote(tool);
    for (const auto& a : args) {
        command += ' ';
        command += ShellQuote(a);
    }
    command += " >";
    command += ShellQuote(scratch.Path("out"));
    command += " 2>";
    command += ShellQuote(scratch.Path("err"));
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(scratch.Path("out")),
            ReadBytes(scratch.Path("err"))};
}

} // namespace test
