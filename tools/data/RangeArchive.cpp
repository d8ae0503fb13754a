/*
 * Walks a zip archive through libarchive and hands out the current member's bytes as a ByteSource.
 * NextMember opens the archive on first use, steps to the next header and counts it; Read then
 * takes that member's data piece by piece. Rewind opens the archive afresh and steps over headers
 * until the count is reached again, so the same member can be read a second time.
 */
#include "data/RangeArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "crt/TextDecoder.h"
#include "crt/TextEncodingRule.h"
#include "kernel/Utf.h"

namespace posviadata {

namespace {

// Switches this thread to the archive's locale while libarchive runs.
class LocaleScope {
  public:
    // uselocale returns the locale it replaces, which the destructor puts back. With a null
    // handle, as after a failed newlocale, the scope changes nothing.
    explicit LocaleScope(locale_t locale) : m_old(locale ? uselocale(locale) : nullptr) {}
    ~LocaleScope() {
        if (m_old) {
            uselocale(m_old);
        }
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

  private:
    locale_t m_old;
};

// A member's name as the messages show it: the archive comes from outside.
std::string NameOf(const char* bytes) {
    std::string name = bytes ? bytes : "";
    if (ce::TextEncodingRule::OfLine(name) == ce::TextEncoding::Utf8) {
        return ce::PrintableUtf8(name);
    }
    std::u16string wide;
    ce::TextDecoder(ce::TextEncoding::Cp949).Decode(name, wide, true);
    std::string utf8;
    ce::EncodeUtf8(wide, utf8);
    return ce::PrintableUtf8(utf8);
}

} // namespace

bool RangeArchive::IsArchive(std::string_view start) {
    return start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06");
}

RangeArchive::RangeArchive(int fd)
    : m_fd(fd), m_locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}

RangeArchive::~RangeArchive() {
    if (m_archive) {
        // The block ends the scope before freelocale runs, so the thread no longer uses the locale
        // when it is freed.
        LocaleScope scope(m_locale);
        archive_read_free(m_archive);
    }
    if (m_locale) {
        freelocale(m_locale);
    }
}

std::string RangeArchive::Error() const {
    const char* message = m_archive ? archive_error_string(m_archive) : nullptr;
    return message ? message : "not a readable zip archive";
}

bool RangeArchive::Start(std::string& error) {
    if (m_archive) {
        archive_read_free(m_archive);
    }
    m_archive = archive_read_new();
    if (!m_archive) {
        error = std::strerror(ENOMEM);
        return false;
    }
    // The new reader takes bytes from where the descriptor stands; without the seek a second pass
    // would begin where the last one stopped.
    if (lseek(m_fd, 0, SEEK_SET) != 0) {
        error = std::strerror(errno);
        return false;
    }
    archive_read_support_format_zip(m_archive);
    if (archive_read_open_fd(m_archive, m_fd, 1 << 16) != ARCHIVE_OK) {
        error = Error();
        return false;
    }
    return true;
}

RangeArchive::Next RangeArchive::NextMember(std::string& name, bool& isFile, std::string& error) {
    LocaleScope scope(m_locale);
    if (!m_archive && !Start(error)) {
        return Next::Failed;
    }
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(m_archive, &entry);
    if (r == ARCHIVE_EOF) {
        return Next::End;
    }
    // A warning is a name libarchive could not convert: the member is still read.
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        error = Error();
        return Next::Failed;
    }
    // Rewind relies on this count, and it also names a member without a name: the third becomes
    // "member 3".
    ++m_members;
    const char* bytes = archive_entry_pathname(entry);
    name = NameOf(bytes ? bytes : archive_entry_pathname_utf8(entry));
    if (name.empty()) {
        name = "member " + std::to_string(m_members);
    }
    isFile = archive_entry_filetype(entry) == AE_IFREG;
    return Next::Member;
}

long RangeArchive::Read(char* to, std::size_t n, std::string& error) {
    LocaleScope scope(m_locale);
    // libarchive gives 0 at the end of the member, not of the archive, so each member reads as a
    // text of its own.
    const la_ssize_t got = archive_read_data(m_archive, to, n);
    if (got < 0) {
        error = Error();
        return -1;
    }
    return static_cast<long>(got);
}

bool RangeArchive::Rewind(std::string& error) {
    LocaleScope scope(m_locale);
    const std::size_t member = m_members;
    if (!Start(error)) {
        return false;
    }
    archive_entry* entry = nullptr;
    // The count restarts at 0 and climbs back with the headers: after three members, three headers
    // are read and the third member is current again, at its first byte.
    for (m_members = 0; m_members < member; ++m_members) {
        const int r = archive_read_next_header(m_archive, &entry);
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            error = r == ARCHIVE_EOF ? "the archive changed while it was read" : Error();
            return false;
        }
    }
    return true;
}

} // namespace posviadata
