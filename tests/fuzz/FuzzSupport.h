// What the fuzz targets share: a scratch file per process, a UTF-8 decoder written from the
// standard's table and a CP949 decoder through iconv, independent of the ones under test, and
// the pieces a line buffer cuts a text into.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "kernel/CePath.h"

namespace fuzz {

// One file, rewritten by name for every input (a save may have replaced it) and removed at
// exit.
class ScratchFile {
  public:
    ScratchFile() {
        // In memory when the machine has a tmpfs for it: saves sync their files.
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/posvia-fuzz-XXXXXX"
                                                            : "/tmp/posvia-fuzz-XXXXXX";
        close(mkstemp(pattern.data()));
        m_path = pattern;
        m_cePath = ce::NativeToCePath(m_path);
    }
    ~ScratchFile() { unlink(m_path.c_str()); }
    const char16_t* Write(std::string_view bytes) {
        int fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        close(fd);
        return m_cePath.c_str();
    }
    const char16_t* CePath() const { return m_cePath.c_str(); }

  private:
    std::string m_path;
    std::u16string m_cePath;
};

// UTF-8 to UTF-16, one U+FFFD for each maximal ill-formed subpart.
inline std::u16string ReferenceUtf8(std::string_view in, bool* valid = nullptr) {
    std::u16string out;
    bool ok = true;
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned b = static_cast<unsigned char>(in[i]);
        int length = b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
        unsigned lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        unsigned hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        if (length == 0) {
            out.push_back(0xFFFD);
            ok = false;
            ++i;
            continue;
        }
        std::uint32_t cp = length == 1 ? b : b & (0x7F >> length);
        int k = 1;
        for (; k < length && i + k < in.size(); ++k) {
            unsigned c = static_cast<unsigned char>(in[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) {
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        i += static_cast<std::size_t>(k);
        if (k < length) {
            out.push_back(0xFFFD);
            ok = false;
        } else if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    if (valid) {
        *valid = ok;
    }
    return out;
}

// CP949 through iconv, on its own; false when some byte does not decode (a reader's recovery
// from those is its own choice).
inline bool Cp949(std::string_view in, std::u16string& out) {
    iconv_t cd = iconv_open("UTF-16LE", "CP949");
    std::string bytes(in);
    std::u16string buffer(in.size() + 1, u'\0');
    char* src = bytes.data();
    std::size_t srcLeft = bytes.size();
    char* dst = reinterpret_cast<char*>(buffer.data());
    std::size_t dstLeft = buffer.size() * 2;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || srcLeft) {
        return false;
    }
    buffer.resize(buffer.size() - dstLeft / 2);
    out = buffer;
    return true;
}

// A text as a line buffer of `units` units reads it: CR LF as LF, cut after each LF and after
// every `units` units, each piece shown up to its first NUL.
inline std::vector<std::u16string> LinePieces(const std::u16string& text, std::size_t units) {
    std::u16string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
            lf.push_back(text[i]);
        }
    }
    std::vector<std::u16string> pieces;
    for (std::size_t at = 0; at < lf.size();) {
        std::size_t end = std::min(lf.size(), at + units);
        const std::size_t nl = lf.find(u'\n', at);
        if (nl != std::u16string::npos && nl < end) {
            end = nl + 1;
        }
        const std::u16string piece = lf.substr(at, end - at);
        pieces.push_back(piece.substr(0, piece.find(u'\0')));
        at = end;
    }
    return pieces;
}

} // namespace fuzz
