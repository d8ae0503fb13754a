// Data files in each encoding they may come in, and random ones made of the pieces that matter.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crt/TextDecoder.h"
#include "kernel/Utf.h"

namespace test {

// The same text in each of the encodings a data file may come in.
enum class Form { Utf8, Utf8Bom, Utf16Le, Utf16Be, Cp949, CrLf };
inline const Form kForms[] = {Form::Utf8,    Form::Utf8Bom, Form::Utf16Le,
                              Form::Utf16Be, Form::Cp949,   Form::CrLf};

inline std::string Encode(const std::string& utf8, Form form) {
    std::u16string text = ce::Utf8ToUtf16(utf8);
    std::string out;
    switch (form) {
    case Form::Utf8:
        return utf8;
    case Form::Utf8Bom:
        return "\xEF\xBB\xBF" + utf8;
    case Form::Utf16Le:
        out = "\xFF\xFE";
        ce::TextDecoder(ce::TextEncoding::Utf16LE).Encode(text, out);
        return out;
    case Form::Utf16Be:
        out = "\xFE\xFF";
        ce::TextDecoder(ce::TextEncoding::Utf16BE).Encode(text, out);
        return out;
    case Form::Cp949:
        EXPECT_TRUE(ce::TextDecoder(ce::TextEncoding::Cp949).Encode(text, out));
        return out;
    case Form::CrLf:
        for (char c : utf8) {
            if (c == '\n') {
                out += '\r';
            }
            out += c;
        }
        return out;
    }
    return out;
}

// Lines made of pieces that matter to the reading: separators, line ends, NULs, bytes that
// do not decode, lead bytes left alone, characters beyond the BMP, long runs.
inline std::string RandomText(std::mt19937& random, bool valid) {
    const std::vector<std::string> pieces = {"역",
                                             "삼",
                                             "동",
                                             ",",
                                             ",",
                                             ",",
                                             " ",
                                             "a",
                                             "1",
                                             "\r",
                                             "\n",
                                             "\r\n",
                                             std::string(1, '\0'),
                                             "\xF0\x9F\x98\x80",
                                             "135-806,"};
    const std::vector<std::string> bad = {"\xFF", "\xB0", "\xED\xA0\x80", "\xC0"};
    std::string text;
    int lines = std::uniform_int_distribution<int>(0, 60)(random);
    for (int i = 0; i < lines; ++i) {
        int tokens = std::uniform_int_distribution<int>(0, i % 9 == 0 ? 120 : 25)(random);
        for (int t = 0; t < tokens; ++t) {
            if (!valid && std::uniform_int_distribution<int>(0, 40)(random) == 0) {
                text += bad[random() % bad.size()];
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        if (std::uniform_int_distribution<int>(0, 10)(random) != 0) {
            text += "\n";
        }
    }
    return text;
}

} // namespace test
