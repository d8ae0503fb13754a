// The bytes of a file from an offset on, read a block at a time: Fill reads more after what
// is held, Buffer is what is held and not yet consumed, Consume gives bytes up. Over an image
// of the file the blocks are views of the image, and nothing is copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "crt/FileImage.h"
#include "crt/RegularFile.h"

class CLineBuffer {
  public:
    // The byte scans may read this far past the end of the buffer.
    static constexpr std::size_t kSlack = 64;

    // `image`, when given, holds the file with kSlack bytes after it.
    CLineBuffer(const ce::RegularFile& file, std::size_t capacity,
                const ce::FileImage* image = nullptr);

    // Empties the buffer for the bytes from `offset` on.
    void Start(unsigned long long offset);

    // Reads after what is held, up to the capacity, first moving it to the front when it fills
    // at most half the buffer; false when no byte came (the end of the file, a failed read, or
    // no room).
    bool Fill();
    std::string_view Buffer() const {
        return {(m_image ? m_image->Text().data() : m_data.data()) + m_begin, m_end - m_begin};
    }
    // Where in the file Buffer() begins.
    unsigned long long Offset() const { return m_offset; }
    void Consume(std::size_t n);

    // The buffer holds the last byte of the file (or all there is before a read failed).
    bool AtEnd() const { return m_atEnd; }
    bool ReadFailed() const { return m_readFailed; }

  private:
    bool FillFromImage();

    const ce::RegularFile& m_file;
    const ce::FileImage* m_image;
    // The bytes read; over an image m_begin and m_end count in the image, from the file's start.
    std::string m_data;
    std::size_t m_capacity;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    unsigned long long m_offset = 0;
    bool m_atEnd = false;
    bool m_readFailed = false;
};
