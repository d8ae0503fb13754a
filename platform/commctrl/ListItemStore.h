// The rows of a list view: item data, state, image, indent and one text per sub-item.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "commctrl/SegmentedArray.h"
#include "commctrl/TextPool.h"
#include "kernel/WinDef.h"

namespace ce {

class ListItemStore {
  public:
    struct Row {
        LPARAM lParam = 0;
        UINT state = 0;
        int image = 0;
        int indent = 0;
    };

    int Count() const { return static_cast<int>(m_rows.size()); }
    void Reserve(int rows);
    // index is clamped to [0, Count()]; returns where the row went.
    int Insert(int index, const Row& row);
    void Erase(int index);
    void Clear();

    Row& At(int index) { return m_rows[static_cast<std::size_t>(index)]; }
    const Row& At(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    std::u16string_view Text(int index, int subItem) const;
    void SetText(int index, int subItem, std::u16string_view text);

    // Stable merge sort; less(a, b) says a goes before b. Rows move with all their data.
    template <class Less> void Sort(Less less);

  private:
    struct TextRef {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    static constexpr int kInlineTexts = 2;
    // Derived, so that more fills the tail of Row: 40 bytes a row instead of 48.
    struct Slot : Row {
        std::uint32_t more = 0; // 1 + index into m_more for sub-items >= kInlineTexts; 0: none
        TextRef texts[kInlineTexts];
    };

    TextRef* FindText(Slot& slot, int subItem, bool create);
    const TextRef* FindText(const Slot& slot, int subItem) const;
    void Release(Slot& slot);
    void Compact();

    // Appending a row or a text is amortised O(1) and allocates nothing per row.
    SegmentedArray<Slot> m_rows;
    std::vector<std::vector<TextRef>> m_more;
    std::vector<std::uint32_t> m_freeMore;
    TextPool m_chars;
    std::size_t m_garbage = 0;
};

template <class Less> void ListItemStore::Sort(Less less) {
    const std::size_t n = m_rows.size();
    if (n < 2) {
        return;
    }
    // Bottom-up merge: never reads outside the runs, whatever the callback answers.
    SegmentedArray<Slot> buffer;
    buffer.resize(n);
    SegmentedArray<Slot>* from = &m_rows;
    SegmentedArray<Slot>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            while (i < mid && j < hi) {
                if (less(static_cast<const Row&>((*from)[j]),
                         static_cast<const Row&>((*from)[i]))) {
                    (*to)[k++] = (*from)[j++];
                } else {
                    (*to)[k++] = (*from)[i++];
                }
            }
            while (i < mid) {
                (*to)[k++] = (*from)[i++];
            }
            while (j < hi) {
                (*to)[k++] = (*from)[j++];
            }
        }
        std::swap(from, to);
    }
    if (from != &m_rows) {
        m_rows.swap(buffer);
    }
}

} // namespace ce
