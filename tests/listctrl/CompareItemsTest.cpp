/*
 * Feeds pairs of sort records straight to the list's comparison callback, without a window. A
 * table gives each kind's ascending result, and one loop derives the descending and swapped
 * results from it. Further tests pin the exact return values and the padding that a comparison
 * leaves behind in its records.
 */
#include <gtest/gtest.h>

#include "listctrl/CSortItem.h"
#include "listctrl/CSortListCtrl.h"

namespace {

// Only the sign of a comparison is compared in the table, as _wcsicmp promises no particular size.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Compares fresh records of a and b with the given sort parameter.
int Compare(const char16_t* a, const char16_t* b, LPARAM lParamSort) {
    CSortItem itemA(1, a);
    CSortItem itemB(2, b);
    return CSortListCtrl::CompareItems(reinterpret_cast<LPARAM>(&itemA),
                                       reinterpret_cast<LPARAM>(&itemB), lParamSort);
}

struct CompareCase {
    const char* name;
    int kind;
    const char16_t* a;
    const char16_t* b;
    int ascending; // sign of the result for +kind; -kind gives the opposite
};

// The Hangul rows need unsigned code units: 0xAC00 read as a signed 16-bit value would be negative
// and sort before z. The numeric rows stop at the first character that is no digit, so 123-456
// counts as 123 and abc as 0.
const CompareCase kCases[] = {
    {"proper prefix first", SORTKIND_TEXT, u"123-45", u"123-456", -1},
    {"upper case before lower", SORTKIND_TEXT, u"B", u"a", -1},
    {"hangul by code units", SORTKIND_TEXT, u"서울", u"가평", 1},
    {"hangul first unit differs", SORTKIND_TEXT, u"가나", u"각", -1},
    {"unit above 0x7fff is large", SORTKIND_TEXT, u"\xAC00", u"z", 1},
    {"text equal", SORTKIND_TEXT, u"역삼동", u"역삼동", 0},
    {"empty before anything", SORTKIND_TEXT, u"", u" ", -1},
    {"padded shorter number first", SORTKIND_TEXT_PADDED, u"99", u"100", -1},
    {"padded shorter on the right", SORTKIND_TEXT_PADDED, u"100", u"99", 1},
    {"padded equal length as text", SORTKIND_TEXT_PADDED, u"B", u"a", -1},
    {"padded equal length hangul", SORTKIND_TEXT_PADDED, u"서울", u"가평", 1},
    {"padded prefix after blank", SORTKIND_TEXT_PADDED, u"123-45", u"123-456", -1},
    {"padded equal", SORTKIND_TEXT_PADDED, u"abc", u"abc", 0},
    {"numeric reads up to the dash", SORTKIND_NUMERIC, u"123-456", u"123", 0},
    {"numeric letters are zero", SORTKIND_NUMERIC, u"abc", u"0", 0},
    {"numeric letters below one", SORTKIND_NUMERIC, u"abc", u"1", -1},
    {"numeric by value not text", SORTKIND_NUMERIC, u"99", u"100", -1},
    {"numeric sign and blanks", SORTKIND_NUMERIC, u"  -5", u"3", -1},
    {"numeric equal", SORTKIND_NUMERIC, u"42", u"42", 0},
    {"nocase ignores case", SORTKIND_TEXT_NOCASE, u"abc", u"ABC", 0},
    {"nocase order", SORTKIND_TEXT_NOCASE, u"b", u"A", 1},
    {"nocase prefix first", SORTKIND_TEXT_NOCASE, u"ab", u"ABC", -1},
    {"kind 2 compares equal", 2, u"a", u"b", 0},
    {"kind 6 compares equal", 6, u"b", u"a", 0},
    {"kind 0 compares equal", 0, u"a", u"b", 0},
};

TEST(CompareItems, EveryKindInBothDirections) {
    for (const CompareCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sign(Compare(c.a, c.b, c.kind)), c.ascending);
        // Kind 0 has no negative form, so there is no opposite direction to check.
        if (c.kind != 0) {
            EXPECT_EQ(Sign(Compare(c.a, c.b, -c.kind)), -c.ascending);
        }
        // Swapping the rows swaps the order.
        EXPECT_EQ(Sign(Compare(c.b, c.a, c.kind)), -c.ascending);
    }
}

TEST(CompareItems, TextResultsAreMinusOneOrOne) {
    EXPECT_EQ(Compare(u"a", u"z", SORTKIND_TEXT), -1);
    EXPECT_EQ(Compare(u"z", u"a", SORTKIND_TEXT), 1);
    EXPECT_EQ(Compare(u"z", u"a", -SORTKIND_TEXT), -1);
    // Padding turns 1 into two blanks and a 1, which is below 100 and gives -1; the descending
    // kind turns that into 1.
    EXPECT_EQ(Compare(u"1", u"100", -SORTKIND_TEXT_PADDED), 1);
}

TEST(CompareItems, NoCaseResultPassesThroughWithItsSign) {
    int ascending = Compare(u"a", u"d", SORTKIND_TEXT_NOCASE);
    // The expected value comes from the same library call, so the test holds whatever size of
    // difference that call returns.
    int expected = _wcsicmp(u"a", u"d");
    EXPECT_EQ(ascending, expected);
    EXPECT_EQ(Compare(u"a", u"d", -SORTKIND_TEXT_NOCASE), -expected);
}

TEST(CompareItems, PaddingStaysInTheRecordAndKeepsLaterOutcomes) {
    CSortItem one(1, u"1");
    CSortItem hundred(2, u"100");
    CSortItem ten(3, u"10");
    auto cmp = [](CSortItem& a, CSortItem& b) {
        return Sign(CSortListCtrl::CompareItems(
            reinterpret_cast<LPARAM>(&a), reinterpret_cast<LPARAM>(&b), SORTKIND_TEXT_PADDED));
    };
    EXPECT_EQ(cmp(one, hundred), -1);
    EXPECT_EQ(one.m_strText, CString(u"  1"));
    EXPECT_EQ(hundred.m_strText, CString(u"100"));
    // The grown text compares as the fresh one would.
    EXPECT_EQ(cmp(one, ten), -1);
    EXPECT_EQ(cmp(ten, one), 1);
    EXPECT_EQ(cmp(ten, hundred), -1);
    EXPECT_EQ(ten.m_strText, CString(u" 10"));
    EXPECT_EQ(one.m_strText, CString(u"  1"));
}

} // namespace
