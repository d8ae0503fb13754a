#include "data/RangeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "crt/TextDecoder.h"
#include "crt/TextEncodingRule.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"

namespace posviadata {

namespace {

constexpr std::size_t kFieldCount = 14;

enum Field {
    kCode = 0,
    kProvince = 1,
    kDistrict = 3,
    kTown = 5,
    kVillage = 7,
    kMountain = 8,
    kAdminDong = 9,
    kFirstMain = 10,
    kFirstSub = 11,
    kLastMain = 12,
    kLastSub = 13,
};

// The fields that reach the data file, by their names in the range file's header.
constexpr std::array<std::pair<Field, const char*>, 9> kWrittenFields = {{
    {kProvince, "시도"},
    {kDistrict, "시군구"},
    {kTown, "읍면동"},
    {kVillage, "리명"},
    {kAdminDong, "행정동"},
    {kFirstMain, "시작주번지"},
    {kFirstSub, "시작부번지"},
    {kLastMain, "끝주번지"},
    {kLastSub, "끝부번지"},
}};

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) {
        s.remove_suffix(1);
    }
    return s;
}

using Fields = std::array<std::u16string_view, kFieldCount>;

// Splits at the bars and trims each field; returns how many fields the line has.
std::size_t Split(std::u16string_view line, Fields& fields) {
    std::size_t count = 0;
    for (;;) {
        std::size_t bar = line.find(u'|');
        if (count < kFieldCount) {
            fields[count] = Trim(line.substr(0, bar));
        }
        ++count;
        if (bar == std::u16string_view::npos) {
            return count;
        }
        line.remove_prefix(bar + 1);
    }
}

bool ReadBytes(const std::string& path, std::string& bytes, std::string& problem) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        problem = std::strerror(errno);
        return false;
    }
    char block[1 << 16];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        bytes.append(block, n);
    }
    bool failed = std::ferror(f);
    int error = errno;
    std::fclose(f);
    if (failed) {
        problem = std::strerror(error);
        return false;
    }
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

bool IsAscii(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool HasDigit(std::u16string_view s) {
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsFiveDigits(std::u16string_view s) {
    return s.size() == 5 &&
           std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

RangeFile::RangeFile(std::string path) : m_path(std::move(path)) {}

std::string RangeFile::Where(std::size_t line) const {
    return m_path + ":" + std::to_string(line) + ": ";
}

bool RangeFile::CheckFieldCount(std::size_t count, std::size_t number, std::string& error) const {
    if (count == kFieldCount) {
        return true;
    }
    error = Where(number) + std::to_string(count) + (count == 1 ? " field" : " fields") +
            " where 14 are expected";
    return false;
}

bool RangeFile::Decode(const std::string& bytes, std::vector<std::u16string>& lines,
                       std::string& error) const {
    std::size_t bom = 0;
    const ce::TextEncoding encoding = ce::TextEncodingRule::Of(bytes, &bom);
    std::vector<std::string_view> raw = SplitLines(std::string_view(bytes).substr(bom));
    auto fail = [&](std::size_t index) {
        error = Where(index + 1) + "neither UTF-8 nor CP949 text";
        return false;
    };
    if (encoding == ce::TextEncoding::Utf16LE || encoding == ce::TextEncoding::Utf16BE) {
        return fail(0);
    }
    // A NUL would end the line early for every reader of the data file.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].find('\0') != std::string_view::npos) {
            return fail(i);
        }
    }
    auto firstBadUtf8 = [&] {
        std::size_t i = 0;
        while (i < raw.size() && ce::IsValidUtf8(raw[i].data(), raw[i].size())) {
            ++i;
        }
        return i;
    };
    // A UTF-8 byte-order mark settles it, so the text after it must be UTF-8.
    if (bom && !ce::IsValidUtf8(bytes.data() + bom, bytes.size() - bom)) {
        return fail(firstBadUtf8());
    }
    if (encoding == ce::TextEncoding::Utf8) {
        for (std::string_view line : raw) {
            lines.emplace_back();
            ce::DecodeUtf8(line, lines.back(), true);
        }
        return true;
    }
    ce::TextDecoder cp949(ce::TextEncoding::Cp949);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        lines.emplace_back();
        cp949.Decode(raw[i], lines.back(), true);
        // CP949 maps nothing to U+FFFD: it marks bytes that did not decode.
        if (lines.back().find(ce::kReplacementChar) != std::u16string::npos) {
            // When the text reads as UTF-8 up to there, a broken UTF-8 line is the likelier fault.
            auto firstHangul = std::find_if_not(raw.begin(), raw.end(), IsAscii);
            bool looksUtf8 = ce::IsValidUtf8(firstHangul->data(), firstHangul->size());
            return fail(looksUtf8 ? firstBadUtf8() : i);
        }
    }
    return true;
}

bool RangeFile::Parse(std::u16string_view line, std::size_t number, RangeRecord& record,
                      std::string& error) const {
    Fields fields;
    if (!CheckFieldCount(Split(line, fields), number, error)) {
        return false;
    }
    if (!IsFiveDigits(fields[kCode])) {
        error = Where(number) + "구역번호 \"" + ce::Utf16ToUtf8(fields[kCode]) +
                "\" is not five digits";
        return false;
    }
    for (const auto& [field, name] : kWrittenFields) {
        if (fields[field].find(u',') != std::u16string_view::npos) {
            error = Where(number) + name + " \"" + ce::Utf16ToUtf8(fields[field]) +
                    "\" holds a comma, which separates the data file's fields";
            return false;
        }
    }
    record.code = fields[kCode];
    record.province = fields[kProvince];
    record.district = fields[kDistrict];
    record.town = fields[kTown];
    record.village = fields[kVillage];
    record.mountain = fields[kMountain] == u"1";
    record.adminDong = fields[kAdminDong];
    record.firstMain = fields[kFirstMain];
    record.firstSub = fields[kFirstSub];
    record.lastMain = fields[kLastMain];
    record.lastSub = fields[kLastSub];
    record.file = &m_path;
    record.line = number;
    return true;
}

bool RangeFile::Read(std::vector<RangeRecord>& records, std::string& error) const {
    std::string bytes;
    std::string problem;
    if (!ReadBytes(m_path, bytes, problem)) {
        error = m_path + ": cannot read: " + problem;
        return false;
    }
    std::vector<std::u16string> lines;
    if (!Decode(bytes, lines, error)) {
        return false;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::u16string_view line = lines[i];
        if (line.empty()) {
            continue;
        }
        // A header names the fields where a record has its code.
        if (i == 0 && !HasDigit(line.substr(0, line.find(u'|')))) {
            Fields names;
            if (!CheckFieldCount(Split(line, names), i + 1, error)) {
                return false;
            }
            continue;
        }
        RangeRecord record;
        if (!Parse(line, i + 1, record, error)) {
            return false;
        }
        records.push_back(std::move(record));
    }
    return true;
}

} // namespace posviadata
