/*
 * Stands in for a window without a display: invalid areas gather into one pending region, and an
 * update turns that region into a single WM_PAINT on a fresh recording surface. Text input becomes
 * WM_CHAR messages, and change notices are stored only while recording is on.
 */
#include "null/NullPeer.h"

#include <algorithm>

#include "user/WindowCore.h"

namespace ce {

void NullPeer::StartRecording() {
    ClearRecords();
    m_recording = true;
}

void NullPeer::StopRecording() {
    m_recording = false;
}

void NullPeer::Changed(PeerChange what, WPARAM wParam, LPARAM lParam) {
    if (m_recording) {
        m_changes.push_back(PeerCall{what, wParam, lParam});
    }
}

// Null marks the whole client area, which outranks any rectangle; an empty rectangle leaves
// nothing pending. Others grow one bounding box: {0,0,10,10} then {20,5,30,8} gives {0,0,30,10}.
void NullPeer::Invalidate(const RECT* rect) {
    if (!rect) {
        m_pendingAll = true;
        m_pending = true;
        return;
    }
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        return;
    }
    if (m_pendingRect.right <= m_pendingRect.left || m_pendingRect.bottom <= m_pendingRect.top) {
        m_pendingRect = *rect;
    } else {
        m_pendingRect.left = std::min(m_pendingRect.left, rect->left);
        m_pendingRect.top = std::min(m_pendingRect.top, rect->top);
        m_pendingRect.right = std::max(m_pendingRect.right, rect->right);
        m_pendingRect.bottom = std::max(m_pendingRect.bottom, rect->bottom);
    }
    m_pending = true;
}

void NullPeer::Update() {
    if (!m_pending || !IsWindow(m_hwnd)) {
        return;
    }
    RECT client{};
    GetClientRect(m_hwnd, &client);
    RECT update = m_pendingAll ? client : m_pendingRect;
    // Invalidations made while painting wait for the next update.
    m_pending = false;
    m_pendingAll = false;
    m_pendingRect = RECT{};
    auto surface = std::make_unique<RecordingSurface>(static_cast<int>(client.right),
                                                      static_cast<int>(client.bottom));
    {
        PaintScope scope(m_hwnd, *surface, update);
        SendMessageW(m_hwnd, WM_PAINT, 0, 0);
    }
    // Replaced only after WM_PAINT returns, so LastPaint still shows the previous paint while
    // handlers run.
    m_lastPaint = std::move(surface);
    ++m_paints;
}

void NullPeer::InputText(int erase, std::u16string_view commit, std::u16string_view preedit) {
    m_preedit = std::u16string(preedit);
    // Any of these messages may destroy the window, so it is checked again before each one.
    for (int i = 0; i < erase && IsWindow(m_hwnd); ++i) {
        SendMessageW(m_hwnd, WM_CHAR, VK_BACK, 1);
    }
    for (char16_t c : commit) {
        if (!IsWindow(m_hwnd)) {
            break;
        }
        SendMessageW(m_hwnd, WM_CHAR, c, 1);
    }
}

void NullPeer::ClearRecords() {
    m_changes.clear();
}

NullPeer* GetNullPeer(HWND hwnd) {
    return dynamic_cast<NullPeer*>(GetPeer(hwnd));
}

} // namespace ce
