/*
 * Lets a later copy of a program hand over to the one already running. Claim tests a named mutex
 * and, if it existed, asks the other copy over a local socket to come to the front. The copy that
 * goes on calls Listen, and idle sources then drive accepting, reading and the deadline, one
 * request at a time. While a request is open the listener's idle source is removed, and EndRequest
 * puts it back.
 */
#include "mfc/SingleInstance.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kernel/CePath.h"
#include "kernel/LocalSocket.h"
#include "kernel/RuntimeDirectory.h"
#include "kernel/WinBase.h"
#include "user/WindowCore.h"

namespace ce {

namespace {

// The only request a running copy answers, and its answer.
constexpr std::string_view kRequest = "ce-single-instance:front\n";
constexpr std::string_view kAnswer = "ok\n";

// FNV-1a in 64 bits, with the product wrapping. Both copies must reach the same value, so changing
// it would keep differently built copies from meeting.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Unsigned, so that bytes from 0x80 up are not sign-extended into the upper bits of the hash.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

SingleInstance::SingleInstance(std::u16string name) : m_name(std::move(name)) {}

SingleInstance::~SingleInstance() {
    StopListening();
    if (m_mutex != NULL) {
        ::CloseHandle(m_mutex);
    }
}

std::u16string SingleInstance::NameOfThisExecutable() {
    WCHAR path[MAX_PATH + 1] = {};
    DWORD length = ::GetModuleFileNameW(NULL, path, MAX_PATH);
    // A failed call gives length 0 and so an empty name, with which AlreadyRunning reports false
    // and Listen does nothing.
    std::u16string name(path, std::min<DWORD>(length, MAX_PATH));
    for (char16_t& c : name) {
        // A backslash in a mutex name separates a namespace prefix, so a path cannot be used as it
        // stands.
        if (c == u'\\') {
            c = u'/';
        }
    }
    return name;
}

std::string SingleInstance::SocketPath() const {
    std::string dir = RuntimeDirectory();
    if (dir.empty()) {
        return std::string();
    }
    static const char hex[] = "0123456789abcdef";
    // Hashing gives a file name of fixed length (12 + 16 + 5 characters) however long the path is,
    // which matters because socket paths have a small limit.
    std::uint64_t hash = Fnv1a(Utf16ToUtf8(m_name));
    std::string name = "ce-instance-";
    // Highest digit first, from shift 60 down to 0, so leading zeros are kept.
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += hex[(hash >> shift) & 0xF];
    }
    return dir + "/" + name + ".sock";
}

bool SingleInstance::AlreadyRunning() {
    if (m_name.empty()) {
        return false;
    }
    // The mutex is created once and the finding kept: the last error belongs to that call only. If
    // creation fails, no other copy is assumed.
    if (m_mutex == NULL) {
        m_mutex = ::CreateMutexW(NULL, FALSE, m_name.c_str());
        m_existed = m_mutex != NULL && ::GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return m_existed;
}

bool SingleInstance::AskRunningCopyToFront() {
    LocalSocket copy;
    // A copy that is stopped, or busy with others, costs this look and no more.
    if (copy.Connect(SocketPath(), 500) != LocalSocket::Reach::Connected ||
        !copy.PeerIsThisUser()) {
        return false;
    }
    copy.SetTimeouts(2000);
    // The copy is there; its answer only says the request has been handled already.
    if (copy.SendAll(kRequest)) {
        copy.ReceiveUpTo(kAnswer.size());
    }
    return true;
}

// True tells the caller to go on starting, false that another copy has been reached.
bool SingleInstance::Claim(int looks, DWORD waitMs) {
    if (!AlreadyRunning()) {
        return true;
    }
    // The other copy may hold the mutex well before it listens, so it is tried several times; 3
    // looks with 200 ms sleep 600 ms in all.
    for (int i = 0; i < looks; ++i) {
        if (AskRunningCopyToFront()) {
            return false;
        }
        ::Sleep(waitMs);
    }
    // Nobody answered, so this copy starts although the mutex exists.
    return true;
}

bool SingleInstance::Listen(std::function<void()> bringToFront) {
    if (m_listener.IsListening() || m_name.empty()) {
        return m_listener.IsListening();
    }
    m_bringToFront = std::move(bringToFront);
    if (StartListening()) {
        EndRetry();
        return true;
    }
    // A further call while a retry is pending replaces the callback but does not add the timer a
    // second time.
    if (!m_retrying) {
        m_retrying = true;
        m_retry.Arm(kListenRetryMs);
        AddIdleSource(m_retry.Descriptor(), [this] { OnRetryListen(); });
    }
    return false;
}

bool SingleInstance::StartListening() {
    if (!m_listener.Listen(SocketPath())) {
        return false;
    }
    AddIdleSource(m_listener.Descriptor(), [this] { OnConnectionWaiting(); });
    return true;
}

void SingleInstance::OnRetryListen() {
    m_retry.Expired();
    if (!StartListening()) {
        m_retry.Arm(kListenRetryMs);
        return;
    }
    EndRetry();
}

void SingleInstance::EndRetry() {
    if (m_retrying) {
        RemoveIdleSource(m_retry.Descriptor());
        m_retry.Disarm();
        m_retrying = false;
    }
}

void SingleInstance::StopListening() {
    // Done before the listening test, since a retry is pending just when the listener is not open.
    EndRetry();
    m_bringToFront = nullptr;
    if (!m_listener.IsListening()) {
        return;
    }
    if (m_asker.IsOpen()) {
        RemoveIdleSource(m_asker.Descriptor());
        RemoveIdleSource(m_deadline.Descriptor());
        m_asker.Close();
    }
    RemoveIdleSource(m_listener.Descriptor());
    m_listener.Close();
}

// Nothing here waits: the UI thread hears one copy at a time, as its bytes arrive.
void SingleInstance::OnConnectionWaiting() {
    for (;;) {
        LocalSocket copy = m_listener.Accept();
        if (!copy.IsOpen()) {
            return;
        }
        if (copy.PeerIsThisUser()) {
            m_asker = std::move(copy);
            break;
        }
    }
    m_asker.SetNonBlocking();
    m_request.clear();
    // Further copies wait in the listener's queue until EndRequest adds this source again.
    RemoveIdleSource(m_listener.Descriptor());
    AddIdleSource(m_asker.Descriptor(), [this] { OnRequestBytes(); });
    // Bounds the time a silent peer can keep the others waiting.
    m_deadline.Arm(kRequestDeadlineMs);
    AddIdleSource(m_deadline.Descriptor(), [this] { EndRequest(); });
    // The request may have arrived with the connection, so it is read at once.
    OnRequestBytes();
}

void SingleInstance::OnRequestBytes() {
    bool open = m_asker.ReceiveAvailable(m_request, kRequest.size());
    // An empty or partial request is still a prefix and waits for more: "ce-s" goes on, "x" ends
    // the request.
    if (!kRequest.starts_with(m_request)) {
        EndRequest();
        return;
    }
    if (m_request.size() == kRequest.size()) {
        if (m_bringToFront) {
            m_bringToFront();
        }
        // The callback may have led to StopListening, which closes the socket.
        if (m_asker.IsOpen()) {
            m_asker.SendNow(kAnswer);
        }
        EndRequest();
        return;
    }
    // The peer closed before its request was complete.
    if (!open) {
        EndRequest();
    }
}

void SingleInstance::EndRequest() {
    if (!m_asker.IsOpen()) {
        return;
    }
    RemoveIdleSource(m_asker.Descriptor());
    RemoveIdleSource(m_deadline.Descriptor());
    m_deadline.Disarm();
    m_asker.Close();
    // Not added again once listening has stopped.
    if (m_listener.IsListening()) {
        AddIdleSource(m_listener.Descriptor(), [this] { OnConnectionWaiting(); });
    }
}

void BringWindowFamilyToFront(HWND window) {
    if (window == NULL || !::IsWindow(window)) {
        return;
    }
    struct Family {
        HWND head;
        std::vector<HWND> owned; // top of the Z order first
    } family{window, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            Family* f = reinterpret_cast<Family*>(lParam);
            // Follows the whole owner chain, so a dialog owned by another dialog of the head is
            // found too.
            for (HWND owner = ::GetWindow(hwnd, GW_OWNER); owner != NULL;
                 owner = ::GetWindow(owner, GW_OWNER)) {
                if (owner == f->head) {
                    f->owned.push_back(hwnd);
                    break;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&family));
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kFlags);
    // A modal dialog disables its owner; the head is then no candidate.
    HWND active = ::IsWindowEnabled(window) ? window : NULL;
    // Bottom first, so the owned windows keep their order above the head.
    for (auto it = family.owned.rbegin(); it != family.owned.rend(); ++it) {
        ::SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, kFlags);
        if (::IsWindowVisible(*it) && ::IsWindowEnabled(*it)) {
            // The loop ends at the top, so the last match is the uppermost visible, enabled window
            // and gets the foreground. With no match at all, the head does.
            active = *it;
        }
    }
    ::SetForegroundWindow(active ? active : window);
}

} // namespace ce
