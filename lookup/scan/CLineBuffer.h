// The bytes of a file from an offset on, read a block at a time: Fill reads more after what
// is held, Buffer is what is held and not yet consumed, Consume gives bytes up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "crt/RegularFile.h"

class CLineBuffer {
  public:
    // The byte scans may read this far past the end of the buffer.
    static constexpr std::size_t kSlack = 64;

    CLineBuffer(const ce::RegularFile& file, std::size_t capacity);

    // Empties the buffer for the bytes from `offset` on.
    void Start(unsigned long long offset);

    // Reads after what is held, up to the capacity, first moving it to the front when it fills
    // at most half the buffer; false when no byte came (the end of the file, a failed read, or
    // no room).
    bool Fill();
    std::string_view Buffer() const { return {m_data.data() + m_begin, m_end - m_begin}; }
    // Where in the file Buffer() begins.
    unsigned long long Offset() const { return m_offset; }
    void Consume(std::size_t n);

    // The buffer holds the last byte of the file (or all there is before a read failed).
    bool AtEnd() const { return m_atEnd; }
    bool ReadFailed() const { return m_readFailed; }

  private:
    const ce::RegularFile& m_file;
    std::string m_data;
    std::size_t m_capacity;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    unsigned long long m_offset = 0;
    bool m_atEnd = false;
    bool m_readFailed = false;
};
