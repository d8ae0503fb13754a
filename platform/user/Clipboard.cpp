/*
 * A text clipboard in the Win32 manner, with the text itself held by the driver. Empty, SetText
 * and GetText need a successful Open first; HasText does not. Two memory blocks are owned here:
 * m_given, the handle the program last handed over, and m_fetched, the copy made for the last
 * GetText.
 */
#include "user/Clipboard.h"

#include <cstring>
#include <string>

#include "driver/Driver.h"
#include "kernel/WinBase.h"

namespace ce {

namespace {

constexpr DWORD kErrorClipboardNotOpen = 1418;

} // namespace

Clipboard& Clipboard::Instance() {
    static Clipboard clipboard;
    return clipboard;
}

void Clipboard::FreeBlock(HANDLE& block) {
    if (block != nullptr) {
        LocalFree(block);
        block = nullptr;
    }
}

bool Clipboard::Open(HWND owner) {
    // The same owner may open it again, but opens are not counted: one Close ends them all.
    if (m_open && m_openWindow != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (owner != nullptr && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    m_open = true;
    m_openWindow = owner;
    return true;
}

bool Clipboard::Close() {
    if (!m_open) {
        SetLastError(kErrorClipboardNotOpen);
        return false;
    }
    m_open = false;
    m_openWindow = nullptr;
    // A handle from GetText is good only until Close, Empty or the next successful fetch.
    FreeBlock(m_fetched);
    return true;
}

bool Clipboard::Empty() {
    if (!m_open) {
        SetLastError(kErrorClipboardNotOpen);
        return false;
    }
    FreeBlock(m_given);
    FreeBlock(m_fetched);
    m_owner = m_openWindow;
    Driver().EmptyClipboard();
    return true;
}

HANDLE Clipboard::SetText(HANDLE data) {
    if (!m_open) {
        SetLastError(kErrorClipboardNotOpen);
        return nullptr;
    }
    const std::size_t bytes = LocalSize(data);
    const auto* text = static_cast<const WCHAR*>(LocalLock(data));
    if (text == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The text ends at its terminator or, without one, at the end of the block.
    std::size_t length = 0;
    // Whole characters only: a block of 7 bytes holds at most 3.
    const std::size_t most = bytes / sizeof(WCHAR);
    while (length < most && text[length] != 0) {
        ++length;
    }
    Driver().SetClipboardText(std::u16string_view(text, length));
    LocalUnlock(data);
    // Handing over the same block again must not free it, as it is still the one in use.
    if (m_given != data) {
        FreeBlock(m_given);
        m_given = data;
    }
    return data;
}

HANDLE Clipboard::GetText() {
    if (!m_open) {
        SetLastError(kErrorClipboardNotOpen);
        return nullptr;
    }
    std::u16string text;
    if (!Driver().GetClipboardText(&text)) {
        return nullptr;
    }
    FreeBlock(m_fetched);
    // Leaves room for the terminator: "ab" takes 6 bytes. A fixed block's handle is its address,
    // so it is written to without locking.
    m_fetched = LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(WCHAR));
    if (m_fetched == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<WCHAR*>(m_fetched);
    std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
    out[text.size()] = 0;
    return m_fetched;
}

bool Clipboard::HasText() {
    return Driver().GetClipboardText(nullptr);
}

} // namespace ce
