#include "lookup/scan/CLineBuffer.h"

#include <cstring>

CLineBuffer::CLineBuffer(const ce::RegularFile& file, std::size_t capacity)
    : m_file(file), m_data(capacity + kSlack, '\0'), m_capacity(capacity) {}

void CLineBuffer::Start(unsigned long long offset) {
    m_begin = 0;
    m_end = 0;
    m_offset = offset;
    m_atEnd = offset >= m_file.Size();
    m_readFailed = false;
}

bool CLineBuffer::Fill() {
    if (m_atEnd) {
        return false;
    }
    // More than half a buffer is enough to go on with, and moving it would cost more than the
    // read saves.
    if (m_begin && m_end - m_begin <= m_capacity / 2) {
        std::memmove(m_data.data(), m_data.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    const std::size_t want = m_capacity - m_end;
    if (!want) {
        return false;
    }
    const unsigned long long at = m_offset + m_end;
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

void CLineBuffer::Consume(std::size_t n) {
    m_begin += n;
    m_offset += n;
}
