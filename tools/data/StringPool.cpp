/*
 * Keeps each distinct text once, in fixed-size chunks, and hands out ids in order of first
 * appearance. An id indexes the list of offsets and lengths; a hash table with linear probing
 * holds ids and leads from a text back to its own. Rollback returns the pool to an earlier mark,
 * so ids given since then must no longer be used.
 */
#include "data/StringPool.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace posviadata {

namespace {

constexpr std::size_t kChunkBits = 20;
constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

std::size_t HashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

} // namespace

StringPool::StringPool() : m_slots(1024, kEmpty) {}

std::string_view StringPool::operator[](std::uint32_t id) const {
    const Text& t = m_strings[id];
    return {m_chunks[t.offset >> kChunkBits].get() + (t.offset & (kChunk - 1)), t.length};
}

// Compares nothing, so the id must not be in the table yet, and a free slot must exist or the
// probe would not end.
void StringPool::Place(std::uint32_t id) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = HashOf((*this)[id]) & mask;
    while (m_slots[slot] != kEmpty) {
        slot = (slot + 1) & mask;
    }
    m_slots[slot] = id;
}

std::uint32_t StringPool::Intern(std::string_view text) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = HashOf(text) & mask;
    for (; m_slots[slot] != kEmpty; slot = (slot + 1) & mask) {
        if ((*this)[m_slots[slot]] == text) {
            return m_slots[slot];
        }
    }
    // The room of a whole chunk is kept back so that an offset moved to the next chunk still fits
    // 32 bits.
    if (text.size() > kChunk || m_used + kChunk > kEmpty) {
        throw std::length_error("string pool full");
    }
    // A text never straddles two chunks.
    if ((m_used & (kChunk - 1)) + text.size() > kChunk) {
        // With 1048570 bytes used, a text of 10 would end past 1048576, so it starts there, at the
        // next chunk.
        m_used = (m_used | (kChunk - 1)) + 1;
    }
    if ((m_used >> kChunkBits) >= m_chunks.size()) {
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
    }
    std::memcpy(m_chunks[m_used >> kChunkBits].get() + (m_used & (kChunk - 1)), text.data(),
                text.size());
    const auto id = static_cast<std::uint32_t>(m_strings.size());
    m_strings.push_back(
        {static_cast<std::uint32_t>(m_used), static_cast<std::uint32_t>(text.size())});
    m_used += text.size();
    // Growing above half full keeps free slots for the probes; the rebuild places the new id too,
    // as its old slot no longer applies.
    if (m_strings.size() * 2 > m_slots.size()) {
        m_slots.assign(m_slots.size() * 2, kEmpty);
        for (std::uint32_t i = 0; i < m_strings.size(); ++i) {
            Place(i);
        }
    } else {
        m_slots[slot] = id;
    }
    return id;
}

void StringPool::Rollback(Mark mark) {
    if (mark.strings < m_strings.size()) {
        m_strings.resize(mark.strings);
        // Emptying single slots would cut probe chains that run through them, so the table is
        // rebuilt.
        m_slots.assign(m_slots.size(), kEmpty);
        for (std::uint32_t i = 0; i < m_strings.size(); ++i) {
            Place(i);
        }
    }
    m_used = mark.used;
}

} // namespace posviadata
