/*
 * Reads a lot or road range text from a ByteSource and adds its records to a PostalDataBuilder.
 * Read tries the text as UTF-8 first and, when the encoding rule decides otherwise, rewinds and
 * runs ReadAll again as CP949. ReadAll cuts the blocks into lines for Line, which decodes them,
 * lets FirstLine tell the kind from the first line that is not empty, and passes records on to
 * Record and then Lot or Road. A text that fails leaves none of its records in the builder.
 */
#include "data/RangeFile.h"

#include <algorithm>
#include <memory>

#include "crt/TextEncodingRule.h"
#include "kernel/Utf.h"

namespace posviadata {

namespace {

constexpr std::size_t kBlock = 1 << 20;
// No record comes near this; a longer line is not a range file's.
constexpr std::size_t kLongestLine = 1 << 16;
// What a range entry keeps of a 부번.
constexpr std::uint32_t kMostSub = 65535;

// Positions in a lot record, in the order of kLotNames. Shared reads road records through these
// too, so the place and the range must stay at the same positions in RoadField.
enum LotField {
    kLotCode = 0,
    kLotProvince = 1,
    kLotProvinceEnglish = 2,
    kLotDistrict = 3,
    kLotDistrictEnglish = 4,
    kLotTown = 5,
    kLotTownEnglish = 6,
    kLotVillage = 7,
    kLotMountain = 8,
    kLotAdminDong = 9,
    kLotFirstMain = 10,
    kLotFirstSub = 11,
    kLotLastMain = 12,
    kLotLastSub = 13,
};

enum RoadField {
    kRoadCode = 0,
    kRoadProvince = 1,
    kRoadProvinceEnglish = 2,
    kRoadDistrict = 3,
    kRoadDistrictEnglish = 4,
    kRoadTown = 5,
    kRoadTownEnglish = 6,
    kRoadName = 7,
    kRoadNameEnglish = 8,
    kRoadUnderground = 9,
    kRoadFirstMain = 10,
    kRoadFirstSub = 11,
    kRoadLastMain = 12,
    kRoadLastSub = 13,
    kRoadSpan = 14,
};

// The fields by their names in each file's header.
constexpr std::string_view kLotNames[kLotFieldCount] = {
    "구역번호", "시도",   "시도영문", "시군구",     "시군구영문", "읍면동",   "읍면동영문",
    "리명",     "산여부", "행정동",   "시작주번지", "시작부번지", "끝주번지", "끝부번지"};
constexpr std::string_view kRoadNames[kRoadFieldCount] = {
    "구역번호",       "시도",           "시도영문",         "시군구",
    "시군구영문",     "읍면",           "읍면영문",         "도로명",
    "도로명영문",     "지하여부",       "시작건물번호(주)", "시작건물번호(부)",
    "끝건물번호(주)", "끝건물번호(부)", "범위종류"};

// Strips spaces only. A tab is not trimmed: in a record it is a control character, which Record
// refuses before splitting.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// Counts all the fields but stores no more than `fields` holds, so a line with too many bars is
// reported with its true count and nothing is written past the end. "a|b|" gives 3, the last one
// empty. The stored views point into the line.
template <typename Fields> std::size_t Split(std::string_view line, Fields& fields) {
    std::size_t count = 0;
    for (;;) {
        const std::size_t bar = line.find('|');
        if (count < fields.size()) {
            fields[count] = Trim(line.substr(0, bar));
        }
        ++count;
        if (bar == std::string_view::npos) {
            return count;
        }
        line.remove_prefix(bar + 1);
    }
}

bool HasDigit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsFiveDigits(std::string_view s) {
    return s.size() == 5 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

RangeFile::RangeFile(ByteSource& source, std::string name)
    : m_source(source), m_name(std::move(name)) {}

std::string RangeFile::Where() const {
    return m_name + ":" + std::to_string(m_line) + ": ";
}

// Record asks for a name before it has counted the fields, so the index may lie past the last one;
// the neutral wording covers that.
std::string_view RangeFile::FieldName(std::size_t field) const {
    if (m_kind == RangeKind::Road && field < kRoadFieldCount) {
        return kRoadNames[field];
    }
    if (m_kind == RangeKind::Lot && field < kLotFieldCount) {
        return kLotNames[field];
    }
    return "a field";
}

RangeFile::Result RangeFile::Read(PostalDataBuilder& builder, std::string& error) {
    // Taking the builder back to this mark removes what this text added and keeps the records that
    // were there before it.
    const PostalDataBuilder::Mark mark = builder.GetMark();
    Pass pass = ReadAll(Mode::Utf8Unless, builder, error);
    if (pass == Pass::AgainAsCp949) {
        // Some line is not UTF-8: every line is read again as CP949.
        builder.Rollback(mark);
        if (!m_source.Rewind(error)) {
            error = m_name + ": cannot read: " + error;
            return Result::Unreadable;
        }
        pass = ReadAll(Mode::Cp949, builder, error);
    }
    switch (pass) {
    case Pass::Done:
        return Result::Read;
    case Pass::WrongKind:
        builder.Rollback(mark);
        error = m_name +
                ": neither a lot-number range file (지번범위, 14 fields) nor a road-name "
                "range file (도로명범위, 15 fields): its first line is " +
                (m_firstIsHeader ? "a header of " : "a record of ") +
                Plural(m_firstFields, "field", "fields");
        return Result::WrongKind;
    case Pass::Unreadable:
        builder.Rollback(mark);
        return Result::Unreadable;
    default:
        builder.Rollback(mark);
        return Result::BadInput;
    }
}

RangeFile::Pass RangeFile::ReadAll(Mode mode, PostalDataBuilder& builder, std::string& error) {
    // Both passes start from the same state, because the first may stop in the middle of the text
    // with a kind, a line number and flags already set.
    m_mode = mode;
    m_kind = RangeKind::Unknown;
    m_line = 0;
    m_firstNonAsciiIsUtf8 = -1;
    m_firstBadUtf8 = 0;
    m_firstFields = 0;
    m_seekingBadUtf8 = false;
    m_decodeFailed = false;
    auto block = std::make_unique_for_overwrite<char[]>(kBlock);
    // The start of a line whose newline has not been read yet.
    std::string pending;
    ce::TextEncodingRule rule(ce::TextEncodingRule::From::LineStart);
    bool first = true;
    // Once a line is bad, the rest is only checked for UTF-8: as CP949 it may read otherwise.
    std::string failure;
    Pass failed = Pass::Done;
    // Takes one line without its newline. After a fault no further line reaches the builder; lines
    // are then at most searched for the first that is not UTF-8.
    auto line = [&](std::string_view raw) {
        if (failed != Pass::Done) {
            // A CP949 fault in text that reads as UTF-8 is named by the first line that does not.
            if (m_seekingBadUtf8 && ++m_line &&
                ce::TextEncodingRule::OfLine(raw) == ce::TextEncoding::Cp949) {
                m_seekingBadUtf8 = false;
                failure = Where() + "neither UTF-8 nor CP949 text";
            }
            return;
        }
        if (!Line(raw, builder, error)) {
            // FirstLine stores the field count once the line is decoded and split. A count with no
            // kind therefore means that the fields fit neither file, while a line that did not
            // decode leaves the count at 0 and is bad input.
            failed =
                m_kind == RangeKind::Unknown && m_firstFields ? Pass::WrongKind : Pass::BadInput;
            failure = error;
            m_seekingBadUtf8 = m_mode == Mode::Cp949 && m_firstNonAsciiIsUtf8 == 1 &&
                               m_firstBadUtf8 == 0 && m_decodeFailed;
        }
    };
    // No range file holds a line this long, wherever the reads cut it.
    auto tooLong = [&](std::size_t length) {
        // The length leaves out the newline: 65536 bytes still pass, 65537 do not.
        if (length <= kLongestLine) {
            return false;
        }
        if (failed == Pass::Done) {
            m_line += 1;
            failed = Pass::BadInput;
            failure = Where() + "a line longer than " + std::to_string(kLongestLine) +
                      " bytes, which no range file holds";
        }
        m_seekingBadUtf8 = false;
        return true;
    };
    for (;;) {
        long n = m_source.Read(block.get(), kBlock, error);
        if (n < 0) {
            error = m_name + ": cannot read: " + error;
            return Pass::Unreadable;
        }
        std::string_view bytes(block.get(), static_cast<std::size_t>(n));
        if (first && n > 0) {
            // A byte order mark settles it; it may come in a read shorter than itself.
            while (bytes.size() < 3) {
                long more = m_source.Read(block.get() + bytes.size(), kBlock - bytes.size(), error);
                if (more <= 0) {
                    break;
                }
                bytes =
                    std::string_view(block.get(), bytes.size() + static_cast<std::size_t>(more));
            }
            first = false;
            ce::TextEncoding encoding;
            const std::size_t bom = ce::TextEncodingRule::Bom(bytes, encoding);
            if (bom && encoding != ce::TextEncoding::Utf8) {
                m_line = 1;
                error = Where() + "neither UTF-8 nor CP949 text";
                return Pass::BadInput;
            }
            if (bom) {
                // The mark rules out a second reading as CP949. The rule is not fed from here on,
                // so Decoded checks each line for valid UTF-8 itself.
                m_mode = Mode::Utf8;
                bytes.remove_prefix(bom);
            }
        }
        if (n == 0) {
            break;
        }
        // Leaving here may keep records of earlier blocks in the builder; Read rolls them back
        // before the second pass, or they would be added twice.
        if (m_mode == Mode::Utf8Unless && !rule.Feed(bytes)) {
            return Pass::AgainAsCp949;
        }
        while (!bytes.empty()) {
            const std::size_t lf = bytes.find('\n');
            if (lf == std::string_view::npos) {
                // The result is not needed here: a line too long sets `failed` and ends the
                // search, so the next test keeps its bytes out. That way `pending` never grows
                // past kLongestLine, even when no newline ever comes.
                tooLong(pending.size() + bytes.size());
                if (failed == Pass::Done || m_seekingBadUtf8) {
                    pending.append(bytes);
                }
                break;
            }
            if (tooLong(pending.size() + lf)) {
                pending.clear();
            } else if (pending.empty()) {
                // A line that lies within one block is passed on as a view, without a copy; one
                // cut by a read is first put together in `pending`.
                line(bytes.substr(0, lf));
            } else {
                pending.append(bytes.substr(0, lf));
                line(pending);
                pending.clear();
            }
            bytes.remove_prefix(lf + 1);
        }
        // Past a fault the rest changes nothing, unless the text may yet be CP949 (as CP949 it
        // may be a range file) or the line that shows it is not UTF-8 is still sought.
        if (failed != Pass::Done && m_mode != Mode::Utf8Unless &&
            (failed == Pass::WrongKind || !m_seekingBadUtf8)) {
            error = failure;
            return failed;
        }
    }
    // The last line may come without a newline. A text that ends in one leaves `pending` empty, so
    // no extra line is counted.
    if (!pending.empty()) {
        line(pending);
    }
    // Asked before `failed` is looked at: a fault found while reading as UTF-8 means nothing once
    // the text proves to be CP949.
    if (m_mode == Mode::Utf8Unless && rule.Finish() == ce::TextEncoding::Cp949) {
        return Pass::AgainAsCp949;
    }
    if (failed != Pass::Done) {
        error = failure;
        return failed;
    }
    return Pass::Done;
}

// In a CP949 pass the converted line is left in m_text; in the other modes `raw` is already the
// text. Utf8Unless needs no check here, since ReadAll feeds the same bytes to the encoding rule.
bool RangeFile::Decoded(std::string_view raw, std::string& error) {
    if (m_mode != Mode::Cp949) {
        if (m_mode == Mode::Utf8 && !ce::IsValidUtf8(raw.data(), raw.size())) {
            error = Where() + "neither UTF-8 nor CP949 text";
            return false;
        }
        return true;
    }
    const bool utf8 = ce::TextEncodingRule::OfLine(raw) == ce::TextEncoding::Utf8;
    // Stays -1 until a line with bytes beyond ASCII comes, then keeps that line's answer, 1 for
    // UTF-8 and 0 for not. ASCII lines read the same both ways and say nothing about the encoding.
    if (m_firstNonAsciiIsUtf8 < 0 && !IsAscii(raw)) {
        m_firstNonAsciiIsUtf8 = utf8;
    }
    if (!utf8 && m_firstBadUtf8 == 0) {
        m_firstBadUtf8 = m_line;
    }
    m_wide.clear();
    m_cp949.Decode(raw, m_wide, true);
    // CP949 maps nothing to U+FFFD: it marks bytes that did not decode.
    if (m_wide.find(ce::kReplacementChar) != std::u16string::npos) {
        // When the text reads as UTF-8 up to there, a broken UTF-8 line is the likelier fault.
        if (m_firstNonAsciiIsUtf8 == 1 && m_firstBadUtf8 != 0) {
            m_line = m_firstBadUtf8;
        }
        m_decodeFailed = true;
        error = Where() + "neither UTF-8 nor CP949 text";
        return false;
    }
    m_text.clear();
    ce::EncodeUtf8(m_wide, m_text);
    return true;
}

bool RangeFile::Line(std::string_view raw, PostalDataBuilder& builder, std::string& error) {
    ++m_line;
    // Text with CRLF line ends reads like text with LF. A carriage return anywhere else in a
    // record is refused by Record as a control character.
    if (raw.ends_with('\r')) {
        raw.remove_suffix(1);
    }
    if (!Decoded(raw, error)) {
        return false;
    }
    // In a CP949 pass this view points into m_text, which the next line overwrites, so it must not
    // be held beyond this call.
    const std::string_view line = m_mode == Mode::Cp949 ? std::string_view(m_text) : raw;
    // An empty line has been counted, so later messages keep the right line number, but it is
    // neither a first line nor a record.
    if (line.empty()) {
        return true;
    }
    if (m_kind == RangeKind::Unknown) {
        if (!FirstLine(line, error)) {
            return false;
        }
        // Without a header the first line is itself a record and goes on to Record.
        if (m_firstIsHeader) {
            return true;
        }
    }
    return Record(line, builder, error);
}

bool RangeFile::FirstLine(std::string_view line, std::string& error) {
    Fields f;
    const std::size_t count = Split(line, f);
    // The search for names stops at the last field that Split filled, whether the line has fewer
    // fields than `f` or more.
    const std::size_t known = std::min(count, f.size());
    auto names = [&](std::string_view name) {
        return std::find(f.begin(), f.begin() + known, name) != f.begin() + known;
    };
    m_firstFields = count;
    // A record begins with its numeric code, so a first field without a digit marks a header.
    m_firstIsHeader = !HasDigit(f[0]);
    if (m_firstIsHeader) {
        // Whole names are compared, so 읍면 in a road header does not pass for 읍면동, and 도로명영문 alone
        // does not pass for 도로명.
        if (names("도로명")) {
            m_kind = RangeKind::Road;
        } else if (names("리명") || names("산여부") || names("읍면동")) {
            m_kind = RangeKind::Lot;
        }
    } else if (count == kLotFieldCount) {
        m_kind = RangeKind::Lot;
    } else if (count == kRoadFieldCount) {
        m_kind = RangeKind::Road;
    }
    if (m_kind == RangeKind::Unknown) {
        // Read words the message for an unknown kind, from the field count and the header flag
        // kept above.
        error.clear();
        return false;
    }
    if (!m_firstIsHeader) {
        return true;
    }
    const std::size_t expected = m_kind == RangeKind::Lot ? kLotFieldCount : kRoadFieldCount;
    // The kind is set by now, so a header with familiar names but a wrong number of fields is
    // reported as bad input and not as the wrong kind of file.
    if (count != expected) {
        error = Where() + Plural(count, "field", "fields") + " where " + std::to_string(expected) +
                " are expected";
        return false;
    }
    return true;
}

bool RangeFile::Record(std::string_view line, PostalDataBuilder& builder, std::string& error) {
    // A control character would reach the terminal or the list as a control.
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Bytes of multibyte UTF-8 characters are 0x80 or above, so Korean text does not match
        // here.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F) {
            // The bars before the character give its field, counted from 0: after two bars it is
            // field 2.
            const auto field = static_cast<std::size_t>(
                std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(i), '|'));
            static const char kHex[] = "0123456789ABCDEF";
            // The two hex digits are the byte's halves: a tab, 0x09, is shown as U+0009.
            error = Where() + std::string(FieldName(field)) + " holds a control character (U+00" +
                    kHex[c >> 4] + kHex[c & 15] + ")";
            return false;
        }
    }
    Fields f;
    const std::size_t count = Split(line, f);
    const std::size_t expected = m_kind == RangeKind::Lot ? kLotFieldCount : kRoadFieldCount;
    if (count != expected) {
        error = Where() + Plural(count, "field", "fields") + " where " + std::to_string(expected) +
                " are expected";
        return false;
    }
    // The code is handled as text and not as a number, so the leading zero of a code such as 01234
    // is kept.
    if (!IsFiveDigits(f[0])) {
        error = Where() + "구역번호 \"" + std::string(f[0]) + "\" is not five digits";
        return false;
    }
    return m_kind == RangeKind::Lot ? Lot(f, builder, error) : Road(f, builder, error);
}

bool RangeFile::NoComma(const Fields& f, std::initializer_list<std::size_t> fields,
                        std::string& error) {
    for (std::size_t field : fields) {
        if (f[field].find(',') != std::string_view::npos) {
            error = Where() + std::string(FieldName(field)) + " \"" + std::string(f[field]) +
                    "\" holds a comma, which separates the data file's fields";
            return false;
        }
    }
    return true;
}

// An empty field gives 0, which a range entry reads as none. Nine digits reach 999999999 at most,
// which fits 32 bits; leading zeros count towards the nine. `most` itself is still accepted, and
// `n` stays 0 on failure.
bool RangeFile::Number(const Fields& f, std::size_t field, std::uint32_t& n, std::string& error,
                       std::uint32_t most) {
    const std::string_view s = f[field];
    n = 0;
    if (s.size() > 9 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error =
            Where() + std::string(FieldName(field)) + " \"" + std::string(s) + "\" is not a number";
        return false;
    }
    std::uint64_t value = 0;
    for (char c : s) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > most) {
        error = Where() + std::string(FieldName(field)) + " \"" + std::string(s) +
                "\" is larger than posvia-data takes (" + std::to_string(most) + ")";
        return false;
    }
    n = static_cast<std::uint32_t>(value);
    return true;
}

bool RangeFile::Shared(const Fields& f, RangeRecord& r, std::string& error) {
    // The unary plus turns the enumerators into integers, because C++20 deprecates comparing
    // values of two different enumerations. If a field moves in one file only, the build stops
    // here and road records are not read from the wrong positions.
    static_assert(+kLotCode == +kRoadCode && +kLotTownEnglish == +kRoadTownEnglish &&
                      +kLotFirstMain == +kRoadFirstMain && +kLotLastSub == +kRoadLastSub,
                  "the two files share the place's and the range's fields");
    r.code = f[kLotCode];
    r.province = f[kLotProvince];
    r.provinceEnglish = f[kLotProvinceEnglish];
    r.district = f[kLotDistrict];
    r.districtEnglish = f[kLotDistrictEnglish];
    r.town = f[kLotTown];
    r.townEnglish = f[kLotTownEnglish];
    // The chain stops at the first bad number, so `error` describes that one. Sub numbers are held
    // to kMostSub because a range entry keeps them in 16 bits, where 70000 would turn into 4464.
    return Number(f, kLotFirstMain, r.firstMain, error) &&
           Number(f, kLotFirstSub, r.firstSub, error, kMostSub) &&
           Number(f, kLotLastMain, r.lastMain, error) &&
           Number(f, kLotLastSub, r.lastSub, error, kMostSub);
}

bool RangeFile::Lot(const Fields& f, PostalDataBuilder& builder, std::string& error) {
    // The English names are checked only when English lines are wanted, so a comma in a name that
    // is not written does not fail the text.
    if (!NoComma(f, {kLotProvince, kLotDistrict, kLotTown, kLotVillage, kLotAdminDong}, error) ||
        (builder.English() &&
         !NoComma(f, {kLotProvinceEnglish, kLotDistrictEnglish, kLotTownEnglish}, error))) {
        return false;
    }
    LotRecord r;
    r.village = f[kLotVillage];
    r.adminDong = f[kLotAdminDong];
    // Anything but "1", an empty field included, counts as an ordinary lot.
    r.mountain = f[kLotMountain] == "1";
    if (!Shared(f, r, error)) {
        return false;
    }
    std::string problem;
    // The builder does not know the line, so the file name and line number are put before its
    // message here.
    if (!builder.AddLot(r, problem)) {
        error = Where() + problem;
        return false;
    }
    return true;
}

bool RangeFile::Road(const Fields& f, PostalDataBuilder& builder, std::string& error) {
    if (!NoComma(f, {kRoadProvince, kRoadDistrict, kRoadTown, kRoadName}, error) ||
        (builder.English() &&
         !NoComma(f,
                  {kRoadProvinceEnglish, kRoadDistrictEnglish, kRoadTownEnglish, kRoadNameEnglish},
                  error))) {
        return false;
    }
    RoadRecord r;
    r.road = f[kRoadName];
    r.roadEnglish = f[kRoadNameEnglish];
    const std::string_view underground = f[kRoadUnderground];
    // An empty field is taken like "0", above ground.
    if (underground != "" && underground != "0" && underground != "1") {
        error = Where() + "지하여부 \"" + std::string(underground) + "\" is neither 0 nor 1";
        return false;
    }
    r.underground = underground == "1";
    const std::string_view span = f[kRoadSpan];
    // Exactly one digit from 0 to 3 may pass, since the cast below checks nothing and a range
    // entry has just two bits for the span.
    if (span.size() != 1 || span[0] < '0' || span[0] > '3') {
        error = Where() + "범위종류 \"" + std::string(span) + "\" is not 0, 1, 2 or 3";
        return false;
    }
    r.span = static_cast<RoadSpan>(span[0] - '0');
    if (!Shared(f, r, error)) {
        return false;
    }
    std::string problem;
    if (!builder.AddRoad(r, problem)) {
        error = Where() + problem;
        return false;
    }
    return true;
}

} // namespace posviadata
