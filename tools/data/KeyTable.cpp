/*
 * Interns keys in an open-addressed hash table whose slots hold ids, that is, positions in m_keys.
 * Texts go into the pool first, so equal keys have equal text ids and compare as plain numbers.
 * The slot count stays a power of two, which the masks rely on, and at least twice the number of
 * keys, so a probe meets a free slot.
 */
#include "data/KeyTable.h"

namespace posviadata {

namespace {

constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

} // namespace

KeyTable::KeyTable() : m_slots(1024, kEmpty) {}

std::size_t KeyTable::HashOf(const Key& key) {
    std::uint64_t h = (std::uint64_t{key.code} << 33) ^ (std::uint64_t{key.road} << 32) ^
                      (std::uint64_t{key.place} * 0x9E3779B97F4A7C15ull) ^ key.field4;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

void KeyTable::Place(std::uint32_t id) {
    const std::size_t mask = m_slots.size() - 1;
    // There is no test for an equal key here: the caller passes an id that has no slot yet.
    std::size_t slot = HashOf(m_keys[id]) & mask;
    while (m_slots[slot] != kEmpty) {
        slot = (slot + 1) & mask;
    }
    m_slots[slot] = id;
}

void KeyTable::Rehash(std::size_t slots) {
    m_slots.assign(slots, kEmpty);
    for (std::uint32_t id = 0; id < m_keys.size(); ++id) {
        Place(id);
    }
}

std::pair<std::uint32_t, bool> KeyTable::Intern(bool road, std::uint32_t code,
                                                std::string_view place, std::string_view field4) {
    Key key{};
    key.code = code;
    key.place = m_texts.Intern(place);
    key.field4 = m_texts.Intern(field4);
    key.road = road;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = HashOf(key) & mask;
    for (; m_slots[slot] != kEmpty; slot = (slot + 1) & mask) {
        const Key& k = m_keys[m_slots[slot]];
        if (k.code == key.code && k.place == key.place && k.field4 == key.field4 &&
            k.road == key.road) {
            return {m_slots[slot], false};
        }
    }
    const auto id = static_cast<std::uint32_t>(m_keys.size());
    m_keys.push_back(key);
    // The new key is already in m_keys, so Rehash places it too, and the slot found above no
    // longer counts. With 1024 slots the 513th key doubles them to 2048.
    if (m_keys.size() * 2 > m_slots.size()) {
        Rehash(m_slots.size() * 2);
    } else {
        m_slots[slot] = id;
    }
    return {id, true};
}

void KeyTable::SetEnglish(std::uint32_t id, std::string_view province, std::string_view district,
                          std::string_view field4) {
    if (m_english.size() <= id) {
        m_english.resize(id + 1, {kNoTwin, kNoTwin, kNoTwin});
    }
    if (!field4.empty()) {
        m_english[id] = {m_texts.Intern(province), m_texts.Intern(district),
                         m_texts.Intern(field4)};
    }
}

void KeyTable::Rollback(Mark mark) {
    if (mark.keys < m_keys.size()) {
        m_keys.resize(mark.keys);
        if (m_english.size() > mark.keys) {
            m_english.resize(mark.keys);
        }
        // Slots are rebuilt, not just emptied, since a gap would cut the probe runs of the keys
        // that stay.
        Rehash(m_slots.size());
    }
    m_texts.Rollback(mark.texts);
}

} // namespace posviadata
