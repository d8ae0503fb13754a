// Texts stored once each, by id: the places, dong fields and road names of the keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace posviadata {

class StringPool {
  public:
    struct Mark {
        std::size_t strings;
        std::size_t used;
    };

    StringPool();

    std::uint32_t Intern(std::string_view text);
    std::string_view operator[](std::uint32_t id) const;
    std::size_t Size() const { return m_strings.size(); }

    Mark GetMark() const { return {m_strings.size(), m_used}; }
    void Rollback(Mark mark);

  private:
    struct Text {
        std::uint32_t offset;
        std::uint32_t length;
    };

    void Place(std::uint32_t id);

    std::vector<Text> m_strings;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_used = 0;
    std::vector<std::uint32_t> m_slots;
};

} // namespace posviadata
