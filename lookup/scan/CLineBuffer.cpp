/*
 * Slides a window, from m_begin to m_end, over the bytes of a file. Start places it empty, Fill
 * moves its end forward and Consume its beginning, and m_offset follows m_begin. Over an image
 * only the indexes move; otherwise a read lands behind the bytes still held, which are first moved
 * down when they are few.
 */
#include "lookup/scan/CLineBuffer.h"

#include <algorithm>
#include <cstring>

CLineBuffer::CLineBuffer(const ce::RegularFile& file, std::size_t capacity,
                         const ce::FileImage* image)
    : m_file(file), m_image(image), m_data(image ? 0 : capacity + kSlack, '\0'),
      m_capacity(capacity) {}

void CLineBuffer::Start(unsigned long long offset) {
    m_offset = offset;
    m_readFailed = false;
    if (m_image) {
        const std::size_t size = m_image->Text().size();
        m_begin = static_cast<std::size_t>(std::min<unsigned long long>(offset, size));
        m_end = m_begin;
        m_atEnd = m_begin == size;
        m_readFailed = m_atEnd && m_image->ReadFailed();
        return;
    }
    m_begin = 0;
    m_end = 0;
    m_atEnd = offset >= m_file.Size();
}

bool CLineBuffer::Fill() {
    if (m_atEnd) {
        return false;
    }
    if (m_image) {
        return FillFromImage();
    }
    // More than half a buffer is enough to go on with, and moving it would cost more than the
    // read saves.
    if (m_begin && m_end - m_begin <= m_capacity / 2) {
        std::memmove(m_data.data(), m_data.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // Room is counted behind m_end only, so with more than half the buffer held and m_end at the
    // capacity nothing is read until the caller consumes.
    const std::size_t want = m_capacity - m_end;
    if (!want) {
        return false;
    }
    // m_offset belongs to m_begin: at offset 1000 with 300 bytes held, the next read starts at
    // 1300.
    const unsigned long long at = m_offset + m_end - m_begin;
    const std::size_t got = m_file.ReadAt(at, m_data.data() + m_end, want);
    m_end += got;
    m_atEnd = at + got >= m_file.Size();
    // A read that fails before the end ends the text there.
    if (!m_atEnd && got < want) {
        m_readFailed = true;
        m_atEnd = true;
    }
    return got > 0;
}

bool CLineBuffer::FillFromImage() {
    const std::size_t size = m_image->Text().size();
    const std::size_t want = m_capacity - (m_end - m_begin);
    if (!want) {
        return false;
    }
    m_end = std::min(size, m_end + want);
    m_atEnd = m_end == size;
    m_readFailed = m_atEnd && m_image->ReadFailed();
    return true;
}

// n must not exceed what Buffer holds, or m_end - m_begin wraps.
void CLineBuffer::Consume(std::size_t n) {
    m_begin += n;
    m_offset += n;
}
