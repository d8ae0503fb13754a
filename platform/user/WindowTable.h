// Every window of the process by handle, and the state USER keeps across windows.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "user/Window.h"

namespace ce {

class WindowTable {
  public:
    // Never destroyed: exit() may come from inside the event loop (Qt's X plugin calls it when
    // the display goes), and the windows and their peers outlive static destruction then.
    static WindowTable& Instance() {
        static auto* table = new WindowTable;
        return *table;
    }

    // A new record with a fresh handle, NULL when the table is full; handles are never reused.
    std::shared_ptr<Window> Add();
    // NULL for an unknown handle or a window that is gone.
    Window* Find(HWND hwnd) const {
        const Slot* slot = SlotOf(hwnd);
        return slot && slot->window->life != WindowLife::Gone ? slot->window.get() : nullptr;
    }
    std::shared_ptr<Window> Hold(HWND hwnd) const;
    // Takes the handle away; a record whose window is inside a call lives until the call ends.
    void Remove(HWND hwnd);

    // Keeps a window's record alive while a message to it runs, as Hold does, without a
    // shared count; Record() is NULL for an unknown handle.
    class CallScope {
      public:
        CallScope(WindowTable& table, HWND hwnd);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
        Window* Record() const { return m_record; }

      private:
        WindowTable& m_table;
        std::size_t m_index = 0;
        Window* m_record = nullptr;
    };
    HWND Desktop() const { return m_desktop; }

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND mainWindow = nullptr;
    CreateHook createHook;
    ChangeHook changeHook;
    std::array<bool, 256> keys{};
    // Set while SetFocus activates a window: WM_ACTIVATE then leaves the focus alone.
    bool activatingForFocus = false;

  private:
    // A handle is (slot + 1) << kSlotShift | generation << 1: even, nonzero, within 31 bits.
    static constexpr unsigned kGenerationBits = 13;
    static constexpr unsigned kSlotShift = kGenerationBits + 1;
    static constexpr std::uintptr_t kGenerationMask =
        (static_cast<std::uintptr_t>(1) << kGenerationBits) - 1;
    static constexpr std::size_t kMaxSlots = (static_cast<std::size_t>(1) << (31 - kSlotShift)) - 1;

    struct Slot {
        std::shared_ptr<Window> window;
        // A removed record whose window was inside a call, kept until the last call ends.
        std::shared_ptr<Window> parked;
        std::uint32_t generation = 0;
        std::uint32_t calls = 0;
    };

    void Release(std::size_t index);

    WindowTable();

    const Slot* SlotOf(HWND hwnd) const {
        const auto value = reinterpret_cast<std::uintptr_t>(hwnd);
        const std::size_t index = (value >> kSlotShift) - 1;
        if ((value & 1) != 0 || index >= m_slots.size()) {
            return nullptr;
        }
        const Slot& slot = m_slots[index];
        if (!slot.window || slot.generation != ((value >> 1) & kGenerationMask)) {
            return nullptr;
        }
        return &slot;
    }

    std::vector<Slot> m_slots;
    // Freed slots, oldest first, so a slot comes back as rarely as possible.
    std::deque<std::uint32_t> m_free;
    HWND m_desktop = nullptr;
};

inline Window* FindWindowRecord(HWND hwnd) {
    return WindowTable::Instance().Find(hwnd);
}

} // namespace ce
