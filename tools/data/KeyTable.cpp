#include "data/KeyTable.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace posviadata {

namespace {

constexpr std::size_t kChunkBits = 20;
constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

std::uint32_t HashOf(bool road, std::string_view head) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(head)) ^
           (road ? 0x9E3779B9u : 0);
}

} // namespace

KeyTable::KeyTable() : m_slots(1024, kEmpty) {}

const char* KeyTable::At(std::uint32_t offset) const {
    return m_chunks[offset >> kChunkBits].get() + (offset & (kChunk - 1));
}

std::uint32_t KeyTable::Store(std::string_view bytes) {
    if (bytes.size() > kChunk) {
        throw std::length_error("key too long");
    }
    // A text never straddles two chunks.
    if ((m_used & (kChunk - 1)) + bytes.size() > kChunk) {
        m_used = (m_used | (kChunk - 1)) + 1;
    }
    if ((m_used >> kChunkBits) >= m_chunks.size()) {
        m_chunks.push_back(std::make_unique<char[]>(kChunk));
    }
    if (m_used + bytes.size() > kEmpty) {
        throw std::length_error("keys too large");
    }
    const auto offset = static_cast<std::uint32_t>(m_used);
    std::memcpy(m_chunks[m_used >> kChunkBits].get() + (m_used & (kChunk - 1)), bytes.data(),
                bytes.size());
    m_used += bytes.size();
    return offset;
}

std::string_view KeyTable::Head(const Key& key) const {
    return {At(key.head), key.headLength};
}

std::string_view KeyTable::English(const Key& key, int part) const {
    std::size_t at = 0;
    for (int i = 0; i < part; ++i) {
        at += key.englishParts[i];
    }
    return {At(key.english) + at, key.englishParts[part]};
}

void KeyTable::Place(std::uint32_t id) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = m_keys[id].hash & mask;
    while (m_slots[slot] != kEmpty) {
        slot = (slot + 1) & mask;
    }
    m_slots[slot] = id;
}

void KeyTable::Grow() {
    m_slots.assign(m_slots.size() * 2, kEmpty);
    for (std::uint32_t id = 0; id < m_keys.size(); ++id) {
        Place(id);
    }
}

std::pair<std::uint32_t, bool> KeyTable::Intern(bool road, std::string_view head,
                                                std::size_t field4) {
    const std::uint32_t hash = HashOf(road, head);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask; m_slots[slot] != kEmpty; slot = (slot + 1) & mask) {
        const Key& key = m_keys[m_slots[slot]];
        if (key.hash == hash && key.road == road && Head(key) == head) {
            return {m_slots[slot], false};
        }
    }
    Key key{};
    key.head = Store(head);
    key.hash = hash;
    key.headLength = static_cast<std::uint16_t>(head.size());
    key.field4 = static_cast<std::uint8_t>(field4);
    key.road = road;
    const auto id = static_cast<std::uint32_t>(m_keys.size());
    m_keys.push_back(key);
    if (m_keys.size() * 2 > m_slots.size()) {
        Grow();
    } else {
        Place(id);
    }
    return {id, true};
}

void KeyTable::SetEnglish(std::uint32_t id, std::string_view province, std::string_view district,
                          std::string_view field4) {
    const std::string_view parts[3] = {province, district, field4};
    std::string joined;
    for (int i = 0; i < 3; ++i) {
        if (parts[i].size() > 255) {
            return;
        }
        joined += parts[i];
    }
    Key& key = m_keys[id];
    key.english = Store(joined);
    for (int i = 0; i < 3; ++i) {
        key.englishParts[i] = static_cast<std::uint8_t>(parts[i].size());
    }
}

void KeyTable::Rollback(Mark mark) {
    if (mark.keys < m_keys.size()) {
        m_keys.resize(mark.keys);
        m_slots.assign(m_slots.size(), kEmpty);
        for (std::uint32_t id = 0; id < m_keys.size(); ++id) {
            Place(id);
        }
    }
    m_used = mark.used;
}

} // namespace posviadata
