#include "user/WindowTable.h"

namespace ce {

WindowTable& WindowTable::Instance() {
    static WindowTable table;
    return table;
}

WindowTable::WindowTable() {
    auto desktop = Add();
    desktop->style = WS_VISIBLE;
    desktop->rect = {0, 0, 240, 320};
    desktop->life = WindowLife::Live;
    m_desktop = desktop->handle;
}

std::shared_ptr<Window> WindowTable::Add() {
    auto window = std::make_shared<Window>();
    window->handle = reinterpret_cast<HWND>(m_next);
    m_next += 2;
    m_windows.emplace(reinterpret_cast<UINT_PTR>(window->handle), window);
    return window;
}

Window* WindowTable::Find(HWND hwnd) const {
    auto it = m_windows.find(reinterpret_cast<UINT_PTR>(hwnd));
    if (it == m_windows.end() || it->second->life == WindowLife::Gone)
        return nullptr;
    return it->second.get();
}

std::shared_ptr<Window> WindowTable::Hold(HWND hwnd) const {
    auto it = m_windows.find(reinterpret_cast<UINT_PTR>(hwnd));
    if (it == m_windows.end() || it->second->life == WindowLife::Gone)
        return nullptr;
    return it->second;
}

void WindowTable::Remove(HWND hwnd) {
    m_windows.erase(reinterpret_cast<UINT_PTR>(hwnd));
}

} // namespace ce
