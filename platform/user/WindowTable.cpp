/*
 * Makes window handles out of a slot number and a generation, and controls how long the record
 * behind each one lives. Removing a window raises its slot's generation, which makes the old
 * handle stale at once. The slot becomes free for Add straight away or, if messages to the window
 * are still running, when the last CallScope on it ends.
 */
#include "user/WindowTable.h"

namespace ce {

WindowTable::WindowTable() {
    // The desktop takes slot 0 with generation 0, so its handle is 1 << 14, or 0x4000.
    auto desktop = Add();
    desktop->style = WS_VISIBLE;
    desktop->rect = {0, 0, 240, 320};
    desktop->life = WindowLife::Live;
    m_desktop = desktop->handle;
}

std::shared_ptr<Window> WindowTable::Add() {
    std::size_t index;
    if (!m_free.empty()) {
        index = m_free.front();
        m_free.pop_front();
    } else if (m_slots.size() < kMaxSlots) {
        index = m_slots.size();
        m_slots.emplace_back();
    } else {
        return nullptr;
    }
    Slot& slot = m_slots[index];
    slot.window = std::make_shared<Window>();
    // Slot 0 in generation 3 gives 0x4000 | 6 = 0x4006.
    const auto value = (static_cast<std::uintptr_t>(index + 1) << kSlotShift) |
                       (static_cast<std::uintptr_t>(slot.generation) << 1);
    slot.window->handle = reinterpret_cast<HWND>(value);
    return slot.window;
}

std::shared_ptr<Window> WindowTable::Hold(HWND hwnd) const {
    const Slot* slot = SlotOf(hwnd);
    if (!slot || slot->window->life == WindowLife::Gone) {
        return nullptr;
    }
    return slot->window;
}

void WindowTable::Remove(HWND hwnd) {
    const Slot* found = SlotOf(hwnd);
    if (!found) {
        return;
    }
    const auto index = static_cast<std::size_t>(found - m_slots.data());
    Slot& slot = m_slots[index];
    ++slot.generation;
    if (slot.calls > 0) {
        // The slot stays off the free list while a record is parked, so Add cannot reuse it under
        // a running call.
        slot.parked = std::move(slot.window);
        return;
    }
    slot.window.reset();
    Release(index);
}

void WindowTable::Release(std::size_t index) {
    // A slot whose generations are used up is retired, so no handle ever comes back.
    if (m_slots[index].generation <= kGenerationMask) {
        // Generations 0 to 8191 fit in the handle; at 8192 the slot is not queued again.
        m_free.push_back(static_cast<std::uint32_t>(index));
    }
}

WindowTable::CallScope::CallScope(WindowTable& table, HWND hwnd) : m_table(table) {
    const Slot* slot = table.SlotOf(hwnd);
    if (!slot || slot->window->life == WindowLife::Gone) {
        return;
    }
    m_index = static_cast<std::size_t>(slot - table.m_slots.data());
    // A plain pointer is enough: the raised call count makes Remove park the record instead of
    // dropping it.
    m_record = slot->window.get();
    ++table.m_slots[m_index].calls;
}

WindowTable::CallScope::~CallScope() {
    if (!m_record) {
        return;
    }
    // By index: the table may have grown while the call ran.
    Slot& slot = m_table.m_slots[m_index];
    if (--slot.calls == 0 && slot.parked) {
        slot.parked.reset();
        m_table.Release(m_index);
    }
}

} // namespace ce
