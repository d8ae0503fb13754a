// The bytes of one range text: a file, or a member of an archive.
#pragma once

#include <cstddef>
#include <string>

namespace posviadata {

class ByteSource {
  public:
    virtual ~ByteSource() = default;

    // Up to n bytes; 0 at the end; -1 with `error` set when a read fails.
    virtual long Read(char* to, std::size_t n, std::string& error) = 0;
    // Back to the first byte, for a second reading in another encoding.
    virtual bool Rewind(std::string& error) = 0;
};

} // namespace posviadata
