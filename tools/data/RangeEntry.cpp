/*
 * Writes ranges and single building numbers as text, and orders and compares entries by their
 * numbers. Normalise folds a range without a distinct end into one number; comparison looks at the
 * raw fields, so entries must be normalised before it.
 */
#include "data/RangeEntry.h"

#include <charconv>
#include <tuple>

#include "data/RoadRecord.h"

namespace posviadata {

namespace {

void AppendNumber(std::uint32_t n, std::string& out) {
    // Ten digits hold the largest 32-bit value, 4294967295.
    char digits[10];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void AppendNumber(std::uint32_t main, std::uint32_t sub, std::string& out) {
    AppendNumber(main, out);
    if (sub != 0) {
        out += '-';
        AppendNumber(sub, out);
    }
}

bool HasLast(const RangeEntry& e) {
    // 5 to 5 is a single number, but 5 to 5-2 is a range, since the sub numbers differ.
    return e.lastMain != 0 && (e.lastMain != e.firstMain || e.lastSub != e.firstSub);
}

auto Order(const RangeEntry& e) {
    // The 산 or 지하 bit leads, so 산1 sorts after 900. The span comes last and parts only ranges with
    // equal numbers, such as 1∼9(홀) and 1∼9(짝).
    return std::make_tuple(static_cast<unsigned>(e.below), e.firstMain, e.firstSub, e.lastMain,
                           e.lastSub, static_cast<unsigned>(e.span));
}

} // namespace

void AppendRangeText(const RangeEntry& e, std::string& out) {
    if (e.below) {
        out += e.road ? "지하 " : "산";
    }
    AppendNumber(e.firstMain, e.firstSub, out);
    if (HasLast(e)) {
        out += "∼";
        AppendNumber(e.lastMain, e.lastSub, out);
        if (e.span == static_cast<unsigned>(RoadSpan::Odd)) {
            out += "(홀)";
        } else if (e.span == static_cast<unsigned>(RoadSpan::Even)) {
            out += "(짝)";
        }
    }
}

void AppendBuildingText(const RangeEntry& e, bool english, std::string& out) {
    out += ' ';
    if (e.below) {
        out += english ? "Jiha " : "지하 ";
    }
    AppendNumber(e.firstMain, e.firstSub, out);
}

void Normalise(RangeEntry& e) {
    if (!HasLast(e)) {
        e.lastMain = 0;
        e.lastSub = 0;
        // One number is written without 홀 or 짝, so a span left here would make two entries of the
        // same text compare as different.
        if (e.span != static_cast<unsigned>(RoadSpan::Building)) {
            e.span = static_cast<unsigned>(RoadSpan::Every);
        }
    }
}

bool SameRange(const RangeEntry& a, const RangeEntry& b) {
    return Order(a) == Order(b);
}

bool RangeBefore(const RangeEntry& a, const RangeEntry& b) {
    return Order(a) < Order(b);
}

std::size_t Utf16Length(std::string_view utf8) {
    // The three bytes of 산 count as 1: the lead byte adds one, the two continuation bytes nothing.
    std::size_t n = 0;
    for (char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // A lead byte or ASCII starts a character; a four-byte one takes two units.
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0;
    }
    return n;
}

} // namespace posviadata
