// The postal service's download as it comes: a .zip archive read through libarchive, its
// members one after another, each readable as a range text.
#pragma once

#include <cstddef>
#include <locale.h>
#include <string>

#include "data/ByteSource.h"

struct archive;

namespace posviadata {

class RangeArchive : public ByteSource {
  public:
    enum class Next { Member, End, Failed };

    // Whether the first bytes are those of a zip archive.
    static bool IsArchive(std::string_view start);

    // Reads the archive from a regular file's descriptor, which stays the caller's.
    explicit RangeArchive(int fd);
    ~RangeArchive() override;
    RangeArchive(const RangeArchive&) = delete;
    RangeArchive& operator=(const RangeArchive&) = delete;

    // The next member: its name in UTF-8 (from UTF-8 or CP949) and whether it is a file.
    Next NextMember(std::string& name, bool& isFile, std::string& error);

    long Read(char* to, std::size_t n, std::string& error) override;
    bool Rewind(std::string& error) override;

  private:
    bool Start(std::string& error);
    std::string Error() const;

    int m_fd;
    archive* m_archive = nullptr;
    // Member names come out of libarchive as their own bytes or as UTF-8 in a UTF-8 locale.
    locale_t m_locale = nullptr;
    // Members read so far; the current one is the last of them.
    std::size_t m_members = 0;
};

} // namespace posviadata
