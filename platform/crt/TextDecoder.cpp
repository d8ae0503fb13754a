#include "crt/TextDecoder.h"

#include <bit>
#include <cerrno>
#include <iconv.h>

#include "kernel/Utf.h"

namespace ce {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the native order");

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

} // namespace

TextDecoder::TextDecoder(TextEncoding encoding) : m_encoding(encoding) {
    if (encoding == TextEncoding::Cp949) {
        iconv_t cd = iconv_open("UTF-16LE", "CP949");
        m_iconv = cd == kNoIconv ? nullptr : cd;
    }
}

TextDecoder::~TextDecoder() {
    if (m_iconv) {
        iconv_close(static_cast<iconv_t>(m_iconv));
    }
}

std::size_t TextDecoder::Decode(std::string_view in, std::u16string& out, bool atEnd) {
    switch (m_encoding) {
    case TextEncoding::Utf8:
        return DecodeUtf8(in, out, atEnd);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const auto* p = reinterpret_cast<const unsigned char*>(in.data());
        std::size_t pairs = in.size() / 2;
        std::size_t base = out.size();
        out.resize(base + pairs);
        bool le = m_encoding == TextEncoding::Utf16LE;
        for (std::size_t i = 0; i < pairs; ++i) {
            unsigned a = p[2 * i], b = p[2 * i + 1];
            out[base + i] = static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
        }
        if (atEnd && (in.size() & 1)) {
            out.push_back(kReplacementChar);
            return in.size();
        }
        return pairs * 2;
    }
    case TextEncoding::Cp949:
        return DecodeCp949(in, out, atEnd);
    }
    return in.size();
}

std::size_t TextDecoder::DecodeCp949(std::string_view in, std::u16string& out, bool atEnd) {
    std::size_t used = 0;
    char16_t buffer[4096];
    while (used < in.size()) {
        // ASCII is the same in CP949: take it directly.
        auto b = static_cast<unsigned char>(in[used]);
        if (b < 0x80) {
            out.push_back(b);
            ++used;
            continue;
        }
        if (!m_iconv) {
            out.push_back(kReplacementChar);
            ++used;
            continue;
        }
        char* src = const_cast<char*>(in.data() + used);
        std::size_t srcLeft = in.size() - used;
        char* dst = reinterpret_cast<char*>(buffer);
        std::size_t dstLeft = sizeof buffer;
        std::size_t r = iconv(static_cast<iconv_t>(m_iconv), &src, &srcLeft, &dst, &dstLeft);
        int err = r == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer, static_cast<std::size_t>(reinterpret_cast<char16_t*>(dst) - buffer));
        used = in.size() - srcLeft;
        if (err == EILSEQ) {
            // One byte is given up at a time, so a line feed is never swallowed.
            out.push_back(kReplacementChar);
            ++used;
        } else if (err == EINVAL) {
            if (!atEnd) {
                break;
            }
            out.push_back(kReplacementChar);
            ++used;
        } else if (err && err != E2BIG) {
            out.push_back(kReplacementChar);
            ++used;
        }
        iconv(static_cast<iconv_t>(m_iconv), nullptr, nullptr, nullptr, nullptr);
    }
    return used;
}

bool TextDecoder::Encode(std::u16string_view text, std::string& out) {
    switch (m_encoding) {
    case TextEncoding::Utf8:
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            bool high = c >= 0xD800 && c <= 0xDBFF;
            bool low = c >= 0xDC00 && c <= 0xDFFF;
            if (low ||
                (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) {
                return false;
            }
            if (high) {
                ++i;
            }
        }
        EncodeUtf8(text, out);
        return true;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        for (char16_t c : text) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            if (m_encoding == TextEncoding::Utf16LE) {
                out.push_back(lo);
                out.push_back(hi);
            } else {
                out.push_back(hi);
                out.push_back(lo);
            }
        }
        return true;
    case TextEncoding::Cp949: {
        iconv_t cd = iconv_open("CP949", "UTF-16LE");
        if (cd == kNoIconv) {
            return false;
        }
        char* src = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
        std::size_t srcLeft = text.size() * 2;
        std::string buffer(text.size() * 2 + 8, '\0');
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        iconv_close(cd);
        if (r == static_cast<std::size_t>(-1) || r > 0 || srcLeft) {
            return false;
        }
        out.append(buffer.data(), buffer.size() - dstLeft);
        return true;
    }
    }
    return false;
}

} // namespace ce
