#include "user/MessageQueue.h"

#include <algorithm>

#include "kernel/WinBase.h"

namespace ce {

namespace {

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return message >= filterMin && message <= filterMax;
}

} // namespace

MessageQueue& MessageQueue::Instance() {
    static MessageQueue queue;
    return queue;
}

void MessageQueue::Post(const MSG& msg) {
    std::lock_guard lock(m_mutex);
    m_messages.push_back(msg);
}

void MessageQueue::PostQuit(int exitCode) {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_quitCode = exitCode;
}

bool MessageQueue::Peek(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    std::lock_guard lock(m_mutex);
    const HWND threadOnly = reinterpret_cast<HWND>(-1);
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (hwnd == threadOnly ? it->hwnd != nullptr
                               : (hwnd && it->hwnd != hwnd && !IsChild(hwnd, it->hwnd))) {
            continue;
        }
        if (!InRange(it->message, filterMin, filterMax)) {
            continue;
        }
        *msg = *it;
        if (remove) {
            m_messages.erase(it);
        }
        return true;
    }
    if (m_quit && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount(), {0, 0}};
        if (remove) {
            m_quit = false;
        }
        return true;
    }
    return false;
}

void MessageQueue::RemoveFor(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

} // namespace ce
