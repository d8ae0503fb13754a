#include "data/DataTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "crt/TextWriter.h"
#include "kernel/CePath.h"

namespace posviadata {

namespace {

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

} // namespace

DataTarget::~DataTarget() {
    if (m_replace) {
        // Only where Close was not reached: closing the writer puts what was written in place.
        std::fclose(m_replace);
    }
    if (m_ownFd) {
        close(m_fd);
    }
}

bool DataTarget::Fail(const std::string& problem, std::string& error) {
    error = "cannot write " + m_name + ": " + problem;
    return false;
}

bool DataTarget::Open(const std::string& path, const std::string& name, std::string& error) {
    if (path == "-") {
        m_name = "standard output";
        m_fd = STDOUT_FILENO;
        return true;
    }
    m_name = !name.empty() && Absolute(name) == path ? name : path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return Fail(std::strerror(EISDIR), error);
        }
        if (!S_ISREG(st.st_mode)) {
            // A pipe, a terminal or a device takes the bytes; renaming over it would replace it.
            m_fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (m_fd < 0) {
                return Fail(std::strerror(errno), error);
            }
            m_ownFd = true;
            return true;
        }
    }
    errno = 0;
    // Postal data, not private: a new file is made as other tools make theirs. The writer
    // follows a link, a dangling one too, where its folder lets it be trusted.
    m_replace = ce::TextWriter::Open(ce::NativeToCePath(Absolute(path)).c_str(), 0666);
    if (!m_replace) {
        return Fail(errno ? std::strerror(errno) : "a read-only file is there", error);
    }
    return true;
}

bool DataTarget::Write(std::string_view bytes) {
    if (m_errno) {
        return false;
    }
    if (m_replace) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_replace) != bytes.size()) {
            m_errno = errno ? errno : EIO;
            return false;
        }
        return true;
    }
    while (!bytes.empty()) {
        const ssize_t n = write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_errno = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool DataTarget::Close(std::string& error) {
    if (m_replace) {
        errno = 0;
        if (!m_errno && std::fflush(m_replace) != 0) {
            m_errno = errno ? errno : EIO;
        }
        errno = 0;
        const bool closed = std::fclose(m_replace) == 0;
        m_replace = nullptr;
        if (!m_errno && !closed) {
            m_errno = errno ? errno : EIO;
        }
        if (m_errno) {
            return Fail(std::string(std::strerror(m_errno)) + "; it is left as it was", error);
        }
        return true;
    }
    if (m_ownFd) {
        m_ownFd = false;
        if (close(m_fd) != 0 && !m_errno) {
            m_errno = errno;
        }
    }
    if (m_errno) {
        return Fail(std::strerror(m_errno), error);
    }
    return true;
}

} // namespace posviadata
