// A regular file's bytes read whole into memory, for passes that go over them more than once.
// Its memory asks for huge pages: faulting in a small page at a time costs more than reading a
// file of a few megabytes a second time.
#pragma once

#include <cstddef>
#include <string_view>

#include "crt/RegularFile.h"

namespace ce {

class FileImage {
  public:
    FileImage() = default;
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // Whether the system gives huge pages to memory that asks for them; asked once a process.
    static bool HugePages();

    // Reads the file's Size() bytes, then `slack` zero bytes that scans may read past the end;
    // false, holding nothing, when there is no memory for it.
    bool Load(const RegularFile& file, std::size_t slack);

    // The bytes read: all of the file unless a read failed, which ends them there.
    std::string_view Text() const { return {m_text, m_size}; }
    bool ReadFailed() const { return m_readFailed; }

  private:
    void Release();

    void* m_map = nullptr;
    std::size_t m_mapBytes = 0;
    const char* m_text = nullptr;
    std::size_t m_size = 0;
    bool m_readFailed = false;
};

} // namespace ce
