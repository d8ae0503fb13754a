// Scratch files for the file tests: a fresh directory per test, removed afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crt/WCrt.h"
#include "kernel/CePath.h"

namespace test {

class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the unique name over the six X in place, so it needs a string it may
        // change.
        std::string pattern = (std::filesystem::temp_directory_path() / "posvia-test-XXXXXX");
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have taken permissions away from the directory; without them the removal
        // could fail. Both calls report through ec, since a destructor must not throw.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(const std::string& name = "") const {
        // An empty name stands for the directory itself.
        return name.empty() ? m_path : m_path + "/" + name;
    }
    std::u16string CePath(const std::string& name = "") const {
        return ce::NativeToCePath(Path(name));
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete on return.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

  private:
    std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the text as the history save does: opened, written and closed; whether all went.
inline bool Save(const std::u16string& path, const std::u16string& text) {
    FILE* f = _wfopen(path.c_str(), u"w");
    if (!f) {
        return false;
    }
    bool written = fputws(text.c_str(), f) == 0;
    // fclose comes first in the condition, so the stream is closed even when the write failed.
    return fclose(f) == 0 && written;
}

} // namespace test
