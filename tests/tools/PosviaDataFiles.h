// What the posvia-data tests share: lines of a text, a folder's names, the input's forms.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "crt/TextDecoder.h"
#include "kernel/CePath.h"

namespace test {

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

inline std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The text in CP949; empty when a character has no CP949 form.
inline std::string Cp949(const std::string& utf8) {
    std::string bytes;
    if (!ce::TextDecoder(ce::TextEncoding::Cp949).Encode(ce::Utf8ToUtf16(utf8), bytes)) {
        return {};
    }
    return bytes;
}

inline std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

} // namespace test
