#include "mfc/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "kernel/CePath.h"
#include "kernel/WinBase.h"
#include "user/WindowCore.h"

namespace ce {

namespace {

// The only request a running copy answers, and its answer.
constexpr std::string_view kRequest = "ce-single-instance:front\n";
constexpr std::string_view kAnswer = "ok\n";

bool IsPrivateDirectory(const std::string& dir) {
    struct stat st {};
    if (dir.empty() || dir[0] != '/' || ::lstat(dir.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The user's runtime directory, or a private one under /tmp when the session has none.
std::string RuntimeDirectory() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && IsPrivateDirectory(xdg))
        return xdg;
    std::string dir = "/tmp/ce-runtime-" + std::to_string(::geteuid());
    ::mkdir(dir.c_str(), 0700);
    return IsPrivateDirectory(dir) ? dir : std::string();
}

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

void SetTimeouts(int fd, int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Reads up to size bytes, stopping early at end of stream or timeout.
std::string ReceiveUpTo(int fd, std::size_t size) {
    std::string data;
    char buffer[64];
    while (data.size() < size) {
        std::size_t want = std::min(sizeof(buffer), size - data.size());
        ssize_t n = ::recv(fd, buffer, want, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, std::size_t(n));
    }
    return data;
}

bool Connect(const std::string& path, int& fd) {
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        fd = -1;
        return false;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(std::u16string name) : m_name(std::move(name)) {}

SingleInstance::~SingleInstance() {
    StopListening();
    if (m_mutex != NULL)
        ::CloseHandle(m_mutex);
}

std::u16string SingleInstance::NameOfThisExecutable() {
    WCHAR path[MAX_PATH + 1] = {};
    DWORD length = ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::u16string name(path, std::min<DWORD>(length, MAX_PATH));
    for (char16_t& c : name) {
        if (c == u'\\')
            c = u'/';
    }
    return name;
}

std::string SingleInstance::SocketPath() const {
    std::string dir = RuntimeDirectory();
    if (dir.empty())
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::uint64_t hash = Fnv1a(Utf16ToUtf8(m_name));
    std::string name = "ce-instance-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += hex[(hash >> shift) & 0xF];
    return dir + "/" + name + ".sock";
}

bool SingleInstance::AlreadyRunning() {
    if (m_name.empty())
        return false;
    if (m_mutex == NULL) {
        m_mutex = ::CreateMutexW(NULL, FALSE, m_name.c_str());
        m_existed = m_mutex != NULL && ::GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return m_existed;
}

bool SingleInstance::AskRunningCopyToFront() {
    int fd = -1;
    if (!Connect(SocketPath(), fd))
        return false;
    if (!PeerIsThisUser(fd)) {
        ::close(fd);
        return false;
    }
    SetTimeouts(fd, 2000);
    // The copy is there; its answer only says the request has been handled already.
    if (SendAll(fd, kRequest))
        ReceiveUpTo(fd, kAnswer.size());
    ::close(fd);
    return true;
}

bool SingleInstance::Claim(int looks, DWORD waitMs) {
    if (!AlreadyRunning())
        return true;
    for (int i = 0; i < looks; ++i) {
        if (AskRunningCopyToFront())
            return false;
        ::Sleep(waitMs);
    }
    return true;
}

bool SingleInstance::Listen(std::function<void()> bringToFront) {
    if (m_listenFd >= 0 || m_name.empty())
        return m_listenFd >= 0;
    std::string path = SocketPath();
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        int probe = -1;
        // A live listener keeps its socket; a stale file from a copy that died is replaced.
        if (errno != EADDRINUSE || Connect(path, probe)) {
            if (probe >= 0)
                ::close(probe);
            ::close(fd);
            return false;
        }
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return false;
        }
    }
    struct stat st {};
    if (::listen(fd, 8) != 0 || ::stat(path.c_str(), &st) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_boundPath = path;
    m_boundDev = st.st_dev;
    m_boundIno = st.st_ino;
    m_bringToFront = std::move(bringToFront);
    AddIdleSource(fd, [this] { ServeRequests(); });
    return true;
}

void SingleInstance::StopListening() {
    if (m_listenFd < 0)
        return;
    RemoveIdleSource(m_listenFd);
    ::close(m_listenFd);
    m_listenFd = -1;
    // Only our own socket file: a later copy may have replaced it.
    struct stat st {};
    if (::lstat(m_boundPath.c_str(), &st) == 0 && st.st_dev == m_boundDev &&
        st.st_ino == m_boundIno)
        ::unlink(m_boundPath.c_str());
    m_boundPath.clear();
    m_bringToFront = nullptr;
}

void SingleInstance::ServeRequests() {
    for (;;) {
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (PeerIsThisUser(fd)) {
            SetTimeouts(fd, 500);
            if (ReceiveUpTo(fd, kRequest.size()) == kRequest) {
                if (m_bringToFront)
                    m_bringToFront();
                SendAll(fd, kAnswer);
            }
        }
        ::close(fd);
        if (m_listenFd < 0)
            return;
    }
}

void BringWindowFamilyToFront(HWND window) {
    if (window == NULL || !::IsWindow(window))
        return;
    struct Family {
        HWND head;
        std::vector<HWND> owned; // top of the Z order first
    } family{window, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            Family* f = reinterpret_cast<Family*>(lParam);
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
    HWND active = ::IsWindowEnabled(window) ? window : NULL;
    // Bottom first, so the owned windows keep their order above the head.
    for (auto it = family.owned.rbegin(); it != family.owned.rend(); ++it) {
        ::SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, kFlags);
        if (::IsWindowVisible(*it) && ::IsWindowEnabled(*it))
            active = *it;
    }
    ::SetForegroundWindow(active ? active : window);
}

} // namespace ce
