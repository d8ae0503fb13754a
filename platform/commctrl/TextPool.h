// The characters of many texts, kept in blocks that are never moved: adding a text copies it
// once and nothing grows by reallocation, however many texts there are.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "commctrl/BulkArena.h"

namespace ce {

class TextPool {
  public:
    // Copies a text in; returns where it lies (0 for an empty text, which needs no place).
    // Texts stay where they are until Clear.
    std::uint32_t Add(std::u16string_view text);
    std::u16string_view Get(std::uint32_t offset, std::uint32_t length) const {
        return {m_slots[offset >> kSlotShift] + (offset & kSlotMask), length};
    }
    char16_t* Data(std::uint32_t offset) {
        return m_slots[offset >> kSlotShift] + (offset & kSlotMask);
    }
    // Characters of the texts added since the last Clear.
    std::size_t Used() const { return m_used; }
    void Clear();
    void Swap(TextPool& other) noexcept;

  private:
    // Offsets address slots of 32K characters; a block takes one slot or, for a longer text,
    // as many slots as it spans.
    static constexpr unsigned kSlotShift = 15;
    static constexpr std::uint32_t kSlotSize = 1u << kSlotShift;
    static constexpr std::uint32_t kSlotMask = kSlotSize - 1;
    static constexpr std::uint32_t kFirstBlock = 1024;

    void StartBlock(std::size_t atLeast);

    std::vector<std::unique_ptr<char16_t[], BulkDelete<char16_t>>> m_blocks;
    std::vector<char16_t*> m_slots;
    std::uint64_t m_next = 0; // where the next text goes
    std::uint64_t m_end = 0;  // end of the current block
    std::size_t m_used = 0;
};

} // namespace ce
