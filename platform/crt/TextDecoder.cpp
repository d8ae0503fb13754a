/*
 * Converts between UTF-16 and the encoding chosen at construction. No state is kept between calls:
 * Decode returns how many bytes it used, and the caller must put the rest in front of the next
 * block. Both directions append to `out` and leave what it already held.
 */
#include "crt/TextDecoder.h"

#include <bit>

#include "crt/Cp949Table.h"
#include "kernel/Utf.h"

namespace ce {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the native order");

TextDecoder::TextDecoder(TextEncoding encoding) : m_encoding(encoding) {}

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
            // The bytes 00 AC in little endian and AC 00 in big endian both give U+AC00.
            // Surrogates are copied as they come, even unpaired.
            out[base + i] = static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
        }
        // An odd last byte is half a unit. At the end it becomes one U+FFFD; before that it is
        // left unread, so 5 bytes give 2 units and a return of 4.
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
    return Cp949Table::Decode(in, atEnd, [&](char16_t c) { out.push_back(c); });
}

// On false, `out` is unchanged for UTF-8, which is checked whole before anything is appended, but
// for CP949 it keeps the characters before the one that failed.
bool TextDecoder::Encode(std::u16string_view text, std::string& out) {
    switch (m_encoding) {
    case TextEncoding::Utf8:
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            bool high = c >= 0xD800 && c <= 0xDBFF;
            bool low = c >= 0xDC00 && c <= 0xDFFF;
            // A low surrogate seen here has no high one before it, because a good pair is stepped
            // over as a whole below.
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
    case TextEncoding::Cp949:
        for (char16_t c : text) {
            // ASCII is written directly, as Encode knows only two-byte pairs.
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                continue;
            }
            const unsigned pair = Cp949Table::Encode(c);
            if (!pair) {
                return false;
            }
            // Lead byte first: 0xC3BB is written as C3, then BB.
            out.push_back(static_cast<char>(pair >> 8));
            out.push_back(static_cast<char>(pair & 0xFF));
        }
        return true;
    }
    return false;
}

} // namespace ce
