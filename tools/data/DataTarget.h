// Where posvia-data writes: standard output, a regular file replaced whole by rename once it is
// complete, or a pipe or device written into (never renamed over).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace posviadata {

class DataTarget {
  public:
    DataTarget() = default;
    ~DataTarget();
    DataTarget(const DataTarget&) = delete;
    DataTarget& operator=(const DataTarget&) = delete;

    // "-" is standard output. A symbolic link is followed to the file it names. Messages name
    // the target by `name` when it is the path given, else by the path.
    bool Open(const std::string& path, const std::string& name, std::string& error);
    bool Write(std::string_view bytes);
    // Finishes the file: only now does a replaced file take the old one's place.
    bool Close(std::string& error);

    // How messages name it: the path given, or "standard output".
    const std::string& Name() const { return m_name; }

  private:
    bool Fail(const std::string& problem, std::string& error);

    std::string m_name;
    // A regular file goes through a stream that renames at its close; the rest take writes.
    FILE* m_replace = nullptr;
    int m_fd = -1;
    bool m_ownFd = false;
    int m_errno = 0;
};

} // namespace posviadata
