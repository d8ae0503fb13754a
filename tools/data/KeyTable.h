// The keys of the data file's lines, each stored once: a code, a place (시도 and 시군구) and a
// field 4, their texts in a pool; and, for the English twin, that key's English parts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "data/StringPool.h"

namespace posviadata {

class KeyTable {
  public:
    struct Key {
        std::uint32_t code;
        // "서울,강남구".
        std::uint32_t place;
        std::uint32_t field4 : 31;
        std::uint32_t road : 1;
    };
    struct Mark {
        std::size_t keys;
        StringPool::Mark texts;
    };
    static constexpr std::uint32_t kNoTwin = ~std::uint32_t{0};

    KeyTable();

    // The key's id and whether it is new.
    std::pair<std::uint32_t, bool> Intern(bool road, std::uint32_t code, std::string_view place,
                                          std::string_view field4);
    // The English 시도, 시군구 and field 4 of a new key; an empty field 4 gives it no twin.
    void SetEnglish(std::uint32_t id, std::string_view province, std::string_view district,
                    std::string_view field4);

    std::size_t Size() const { return m_keys.size(); }
    const Key& operator[](std::uint32_t id) const { return m_keys[id]; }
    std::string_view Text(std::uint32_t text) const { return m_texts[text]; }
    std::size_t Texts() const { return m_texts.Size(); }
    bool HasTwin(std::uint32_t id) const {
        return id < m_english.size() && m_english[id][2] != kNoTwin;
    }
    // Part 0, 1 or 2 (시도, 시군구, field 4) of a key's English head.
    std::string_view English(std::uint32_t id, int part) const {
        return m_texts[m_english[id][static_cast<std::size_t>(part)]];
    }

    Mark GetMark() const { return {m_keys.size(), m_texts.GetMark()}; }
    void Rollback(Mark mark);

  private:
    static std::size_t HashOf(const Key& key);
    void Place(std::uint32_t id);
    void Rehash(std::size_t slots);

    std::deque<Key> m_keys;
    std::deque<std::array<std::uint32_t, 3>> m_english;
    StringPool m_texts;
    std::vector<std::uint32_t> m_slots;
};

} // namespace posviadata
