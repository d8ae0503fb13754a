#include "crt/TextWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "crt/FileAccess.h"
#include "kernel/CePath.h"
#include "kernel/WinBase.h"

namespace ce {

namespace {

std::atomic<unsigned> g_tempCounter{0};

// A link is written through, so the file it names is the one replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) {
            return resolved;
        }
    }
    return path;
}

} // namespace

FILE* TextWriter::Open(const WCHAR* cePath) {
    if (!cePath || !*cePath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string target = ResolveTarget(CeToNativePath(cePath));
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || access(target.c_str(), W_OK) != 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string::size_type slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "." + name + ".tmp-" + std::to_string(getpid()) + "-" +
               std::to_string(g_tempCounter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    if (exists) {
        fchmod(fd, st.st_mode & 07777);
    }
    auto* writer = new TextWriter(fd, temp, target);
    cookie_io_functions_t io{};
    io.write = &TextWriter::CookieWrite;
    io.close = &TextWriter::CookieClose;
    FILE* stream = fopencookie(writer, "w", io);
    if (!stream) {
        close(fd);
        unlink(temp.c_str());
        delete writer;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return stream;
}

TextWriter::TextWriter(int fd, std::string temp, std::string target)
    : m_fd(fd), m_temp(std::move(temp)), m_target(std::move(target)) {}

ssize_t TextWriter::CookieWrite(void* cookie, const char* data, std::size_t size) {
    auto* self = static_cast<TextWriter*>(cookie);
    bool ok = self->m_headDone ? self->WriteAll(data, size) : self->WriteHead(data, size);
    return ok ? static_cast<ssize_t>(size) : -1;
}

bool TextWriter::WriteHead(const char* data, std::size_t size) {
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const std::size_t take = std::min(size, kBom.size() - m_head.size());
    m_head.append(data, take);
    if (m_head.size() < kBom.size() && kBom.starts_with(m_head)) {
        return true;
    }
    m_headDone = true;
    // Readers drop one byte-order mark: a text that begins with U+FEFF gets one of its own.
    if (m_head == kBom && !WriteAll(kBom.data(), kBom.size())) {
        return false;
    }
    return WriteAll(m_head.data(), m_head.size()) && WriteAll(data + take, size - take);
}

bool TextWriter::WriteAll(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size && !m_failed) {
        ssize_t n = write(m_fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_failed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return !m_failed;
}

int TextWriter::CookieClose(void* cookie) {
    auto* self = static_cast<TextWriter*>(cookie);
    if (!self->m_headDone) {
        self->m_headDone = true;
        self->WriteAll(self->m_head.data(), self->m_head.size());
    }
    bool ok = !self->m_failed && fsync(self->m_fd) == 0;
    ok = close(self->m_fd) == 0 && ok;
    // Only a complete file takes the target's place.
    ok = ok && rename(self->m_temp.c_str(), self->m_target.c_str()) == 0;
    if (!ok) {
        unlink(self->m_temp.c_str());
    }
    delete self;
    return ok ? 0 : -1;
}

} // namespace ce
