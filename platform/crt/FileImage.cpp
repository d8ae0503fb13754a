/*
 * Maps anonymous memory on a huge page boundary and reads a whole file into it. Load drops the
 * image before it, so one object can serve several files, and views from Text end with the next
 * Load or the destructor.
 */
#include "crt/FileImage.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace ce {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

bool FileImage::HugePages() {
    static const bool on = [] {
        const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        char text[128] = {};
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        // The kernel brackets the mode in force, as in "always [madvise] never". The read leaves
        // the last byte of text zero, so strstr finds an end.
        return got > 0 && !std::strstr(text, "[never]");
    }();
    return on;
}

FileImage::~FileImage() {
    Release();
}

void FileImage::Release() {
    if (m_map) {
        munmap(m_map, m_mapBytes);
    }
    m_map = nullptr;
    m_mapBytes = 0;
    m_text = nullptr;
    m_size = 0;
    m_readFailed = false;
}

bool FileImage::Load(const RegularFile& file, std::size_t slack) {
    Release();
    const unsigned long long size = file.Size();
    // Refused before the sums below, which could otherwise wrap to a small mapping.
    if (size > SIZE_MAX / 2 - slack - 2 * kHugePage) {
        return false;
    }
    // Rounded up to whole huge pages: 3 MiB with 64 bytes of slack gives 4 MiB, and 6 MiB are
    // mapped.
    const std::size_t bytes =
        (static_cast<std::size_t>(size) + slack + kHugePage - 1) & ~(kHugePage - 1);
    // One huge page more, so that the image can start on a huge page's boundary.
    void* map = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        return false;
    }
    m_map = map;
    m_mapBytes = bytes + kHugePage;
    auto* text = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(map) + kHugePage - 1) &
                                         ~std::uintptr_t{kHugePage - 1});
    madvise(text, bytes, MADV_HUGEPAGE);
    // Fresh anonymous memory is zero, the slack included.
    m_size = file.ReadAt(0, text, static_cast<std::size_t>(size));
    // A file that shrank since it was opened counts as a failed read too.
    m_readFailed = m_size < size;
    m_text = text;
    return true;
}

} // namespace ce
