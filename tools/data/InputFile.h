// A range file or archive named on the command line: a regular file, read from the start.
#pragma once

#include <string>

#include "data/ByteSource.h"

namespace posviadata {

class InputFile : public ByteSource {
  public:
    InputFile() = default;
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False, with the reason, when the path cannot be opened or is not a regular file: a pipe
    // or a device may never end, a folder holds no text.
    bool Open(const std::string& path, std::string& error);

    long Read(char* to, std::size_t n, std::string& error) override;
    bool Rewind(std::string& error) override;

    int Descriptor() const { return m_fd; }
    unsigned long long Size() const { return m_size; }

  private:
    int m_fd = -1;
    unsigned long long m_size = 0;
};

} // namespace posviadata
