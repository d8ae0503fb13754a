// The keys of the data file's lines, each stored once: its head (code, 시도, 시군구, field 4)
// and, for the English twin, that head's English parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace posviadata {

class KeyTable {
  public:
    struct Key {
        std::uint32_t head;
        std::uint32_t english;
        std::uint32_t hash;
        std::uint16_t headLength;
        // Where field 4 starts in the head.
        std::uint8_t field4;
        std::uint8_t road;
        // Bytes of the English 시도, 시군구 and field 4; field 4 empty means no twin.
        std::uint8_t englishParts[3];
    };
    struct Mark {
        std::size_t keys;
        std::size_t used;
    };

    KeyTable();

    // The key's id and whether it is new.
    std::pair<std::uint32_t, bool> Intern(bool road, std::string_view head, std::size_t field4);
    // A part longer than any line could hold gives the key no twin.
    void SetEnglish(std::uint32_t id, std::string_view province, std::string_view district,
                    std::string_view field4);

    std::size_t Size() const { return m_keys.size(); }
    const Key& operator[](std::uint32_t id) const { return m_keys[id]; }
    std::string_view Head(const Key& key) const;
    std::string_view Field4(const Key& key) const { return Head(key).substr(key.field4); }
    // Part 0, 1 or 2 of the English head.
    std::string_view English(const Key& key, int part) const;

    Mark GetMark() const { return {m_keys.size(), m_used}; }
    void Rollback(Mark mark);

  private:
    std::uint32_t Store(std::string_view bytes);
    const char* At(std::uint32_t offset) const;
    void Place(std::uint32_t id);
    void Grow();

    std::deque<Key> m_keys;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_used = 0;
    std::vector<std::uint32_t> m_slots;
};

} // namespace posviadata
