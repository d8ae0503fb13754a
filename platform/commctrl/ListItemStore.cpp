/*
 * Keeps list view rows with their texts packed into one shared character pool. A row holds offset
 * and length pairs: the first two sub-items inside the row, later ones in a side vector reached
 * through a 1-based number. Text that is replaced or erased stays in the pool and is counted as
 * garbage, until SetText finds the count too high and rewrites the pool, or the store becomes
 * empty.
 */
#include "commctrl/ListItemStore.h"

#include <string>

namespace ce {

void ListItemStore::Reserve(int rows) {
    // A hint: room for a million rows at most is taken ahead.
    if (rows > 0) {
        m_rows.reserve(std::min<std::size_t>(static_cast<std::size_t>(rows), 1 << 20));
    }
}

int ListItemStore::Insert(int index, const Row& row) {
    const int count = Count();
    // A negative index appends as well: with 5 rows, both -1 and 9 become 5.
    if (index < 0 || index > count) {
        index = count;
    }
    Slot slot;
    // Copies just the Row part; the new slot's text references stay empty.
    static_cast<Row&>(slot) = row;
    if (index == count) {
        m_rows.push_back(slot);
    } else {
        m_rows.insert(static_cast<std::size_t>(index), slot);
    }
    return index;
}

// Counts the row's texts as garbage and frees its side vector. The inline references are left as
// they are, so the slot must be erased right after.
void ListItemStore::Release(Slot& slot) {
    for (const TextRef& t : slot.texts) {
        m_garbage += t.length;
    }
    if (slot.more != 0) {
        auto& more = m_more[slot.more - 1];
        for (const TextRef& t : more) {
            m_garbage += t.length;
        }
        more.clear();
        // The emptied vector keeps its place, because other rows refer to theirs by position; its
        // index is queued for reuse.
        m_freeMore.push_back(slot.more - 1);
        slot.more = 0;
    }
}

void ListItemStore::Erase(int index) {
    Release(m_rows[static_cast<std::size_t>(index)]);
    m_rows.erase(static_cast<std::size_t>(index));
    // With no rows left, the pool can be dropped whole instead of being compacted.
    if (m_rows.empty()) {
        Clear();
    }
}

void ListItemStore::Clear() {
    m_rows.clear();
    m_more.clear();
    m_freeMore.clear();
    m_chars.Clear();
    m_garbage = 0;
}

ListItemStore::TextRef* ListItemStore::FindText(Slot& slot, int subItem, bool create) {
    if (subItem < 0) {
        return nullptr;
    }
    if (subItem < kInlineTexts) {
        return &slot.texts[subItem];
    }
    const auto extra = static_cast<std::size_t>(subItem - kInlineTexts);
    if (slot.more == 0) {
        if (!create) {
            return nullptr;
        }
        if (!m_freeMore.empty()) {
            slot.more = m_freeMore.back() + 1;
            m_freeMore.pop_back();
        } else {
            m_more.emplace_back();
            // The size after the append is the new index plus 1, which keeps 0 free to mean no
            // side vector.
            slot.more = static_cast<std::uint32_t>(m_more.size());
        }
    }
    auto& more = m_more[slot.more - 1];
    if (extra >= more.size()) {
        if (!create) {
            return nullptr;
        }
        // Sub-item 5 has extra = 3 and grows the vector to 4; skipped sub-items get zero lengths
        // and read as empty.
        more.resize(extra + 1);
    }
    return &more[extra];
}

const ListItemStore::TextRef* ListItemStore::FindText(const Slot& slot, int subItem) const {
    if (subItem < 0) {
        return nullptr;
    }
    if (subItem < kInlineTexts) {
        return &slot.texts[subItem];
    }
    if (slot.more == 0) {
        return nullptr;
    }
    const auto& more = m_more[slot.more - 1];
    const auto extra = static_cast<std::size_t>(subItem - kInlineTexts);
    return extra < more.size() ? &more[extra] : nullptr;
}

std::u16string_view ListItemStore::Text(int index, int subItem) const {
    const TextRef* t = FindText(m_rows[static_cast<std::size_t>(index)], subItem);
    if (t == nullptr || t->length == 0) {
        return {};
    }
    // This view looks into the pool, so a later SetText may overwrite it or move the text away.
    return m_chars.Get(t->offset, t->length);
}

void ListItemStore::SetText(int index, int subItem, std::u16string_view text) {
    Slot& slot = m_rows[static_cast<std::size_t>(index)];
    // Clearing a cell that has no reference must not create a side vector for it.
    if (text.empty() && FindText(static_cast<const Slot&>(slot), subItem) == nullptr) {
        return;
    }
    TextRef* t = FindText(slot, subItem, true);
    if (t == nullptr) {
        return;
    }
    if (text.size() <= t->length) {
        // Shrinking in place; the tail becomes garbage.
        if (!text.empty()) {
            // move rather than copy, since the new text may be a view overlapping the old one.
            std::char_traits<char16_t>::move(m_chars.Data(t->offset), text.data(), text.size());
        }
        m_garbage += t->length - text.size();
        t->length = static_cast<std::uint32_t>(text.size());
        return;
    }
    m_garbage += t->length;
    t->offset = m_chars.Add(text);
    t->length = static_cast<std::uint32_t>(text.size());
    // The fixed floor spares small pools. With Used() at 200000, compaction waits until garbage
    // passes 100000, so its cost is spread over many changes.
    if (m_garbage > 65536 && m_garbage > m_chars.Used() / 2) {
        Compact();
    }
}

void ListItemStore::Compact() {
    TextPool chars;
    auto move = [&](TextRef& t) {
        if (t.length != 0) {
            t.offset = chars.Add(m_chars.Get(t.offset, t.length));
        }
    };
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Slot& slot = m_rows[i];
        for (TextRef& t : slot.texts) {
            move(t);
        }
        if (slot.more != 0) {
            for (TextRef& t : m_more[slot.more - 1]) {
                move(t);
            }
        }
    }
    // Swapped last, because the loop still reads the old pool.
    m_chars.Swap(chars);
    m_garbage = 0;
}

} // namespace ce
