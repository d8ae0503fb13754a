/*
 * Packs texts one after another into blocks and names each by a 32-bit offset. Add fills the
 * current block between m_next and m_end and calls StartBlock when a text does not fit, abandoning
 * the space left there. StartBlock enters the block in the slot table, through which Data turns an
 * offset into a pointer. Clear makes all earlier offsets stale.
 */
#include "commctrl/TextPool.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace ce {

std::uint32_t TextPool::Add(std::u16string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (m_next + text.size() > m_end) {
        StartBlock(text.size());
    }
    const auto offset = static_cast<std::uint32_t>(m_next);
    std::char_traits<char16_t>::copy(Data(offset), text.data(), text.size());
    m_next += text.size();
    m_used += text.size();
    return offset;
}

void TextPool::StartBlock(std::size_t atLeast) {
    // Blocks grow from small to a slot each, so a short list holds little.
    std::size_t size = m_blocks.empty() ? kFirstBlock : std::min<std::size_t>(m_used, kSlotSize);
    size = std::max<std::size_t>({size, kFirstBlock, atLeast});
    // A text of 40000 characters spans (40000 + 32767) >> 15 = 2 slots. Each block starts on a
    // slot boundary, and its slots adjoin in memory, so a text may run across them.
    const std::size_t slots = (size + kSlotMask) >> kSlotShift;
    const std::uint64_t start = static_cast<std::uint64_t>(m_slots.size()) << kSlotShift;
    // Offsets are 32 bits wide; this throws before any member has changed.
    if (start + size > UINT32_MAX) {
        throw std::bad_alloc();
    }
    std::unique_ptr<char16_t[], BulkDelete<char16_t>> block(
        static_cast<char16_t*>(BulkArena::Allocate(size * sizeof(char16_t))),
        BulkDelete<char16_t>{size});
    m_blocks.push_back(std::move(block));
    for (std::size_t i = 0; i < slots; ++i) {
        m_slots.push_back(m_blocks.back().get() + (i << kSlotShift));
    }
    m_next = start;
    m_end = start + size;
}

void TextPool::Clear() {
    m_blocks.clear();
    m_slots.clear();
    m_next = 0;
    m_end = 0;
    m_used = 0;
}

void TextPool::Swap(TextPool& other) noexcept {
    m_blocks.swap(other.m_blocks);
    m_slots.swap(other.m_slots);
    std::swap(m_next, other.m_next);
    std::swap(m_end, other.m_end);
    std::swap(m_used, other.m_used);
}

} // namespace ce
