#include "user/WindowTable.h"

namespace ce {

WindowTable::WindowTable() {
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
    const auto value = (std::uintptr_t(index + 1) << kSlotShift) |
                       (std::uintptr_t(slot.generation) << 1);
    slot.window->handle = reinterpret_cast<HWND>(value);
    return slot.window;
}

std::shared_ptr<Window> WindowTable::Hold(HWND hwnd) const {
    const Slot* slot = SlotOf(hwnd);
    if (!slot || slot->window->life == WindowLife::Gone)
        return nullptr;
    return slot->window;
}

void WindowTable::Remove(HWND hwnd) {
    const Slot* found = SlotOf(hwnd);
    if (!found)
        return;
    Slot& slot = m_slots[static_cast<std::size_t>(found - m_slots.data())];
    slot.window.reset();
    // A slot whose generations are used up is retired, so no handle ever comes back.
    if (++slot.generation <= kGenerationMask)
        m_free.push_back(static_cast<std::uint32_t>(found - m_slots.data()));
}

} // namespace ce
