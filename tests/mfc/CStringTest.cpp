/*
 * Checks the string class on its own, without the window fixture the other MFC tests use. The
 * cases go from construction and assignment through slicing, searching and comparing to formatting
 * and direct buffer access. Lengths and positions are counted in UTF-16 code units throughout.
 * Out-of-range counts, null pointers and text that overlaps the string's own storage come up
 * repeatedly, because callers rely on these giving a defined result.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Windows.h"
#include "mfc/CString.h"

namespace {

// Copies the text out so that expectations compare whole strings by value and not pointers.
std::u16string S(const CString& s) {
    return s.str();
}

TEST(CString, ConstructsAndCountsCodeUnits) {
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString(_T("역삼동")).GetLength(), 3);
    // This character lies outside the 16-bit range and is stored as a surrogate pair, hence a
    // length of 2.
    EXPECT_EQ(CString(u"\U0001F600").GetLength(), 2);
    EXPECT_EQ(S(CString(u'-', 3)), u"---");
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    CString a(_T("abc"));
    CString b(a);
    // Writing to the copy must leave the source alone, whether or not the two shared storage until
    // now.
    b.SetAt(0, u'x');
    EXPECT_EQ(S(a), u"abc");
    EXPECT_EQ(S(b), u"xbc");
    EXPECT_EQ(a.GetAt(2), u'c');
    EXPECT_EQ(a[1], u'b');
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(a)), u"abc");
    a.Empty();
    EXPECT_EQ(a.GetLength(), 0);
    // Even an empty string hands out a pointer to a terminator, not null.
    EXPECT_EQ(*static_cast<LPCTSTR>(a), 0);
}

TEST(CString, SetStringTakesAPrefixOrAllAndMayReadItsOwnText) {
    CString s(_T("서울 강남구 역삼1동 (1∼6동) 135-806"));
    s.SetString(_T("135-806 서울"), 7);
    EXPECT_EQ(S(s), u"135-806");
    s.SetString(_T("역삼동"));
    EXPECT_EQ(S(s), u"역삼동");
    // The source points into the string being replaced: one unit from offset 1 of the
    // three-syllable text. Clearing or overwriting the old text before reading it would lose the
    // result.
    s.SetString(static_cast<LPCTSTR>(s) + 1, 1);
    EXPECT_EQ(S(s), u"삼");
    s.SetString(_T("abc"), 0);
    EXPECT_TRUE(s.IsEmpty());
    // A negative count acts like zero, and a null source gives empty text whatever the count.
    s.SetString(_T("abc"), -3);
    EXPECT_TRUE(s.IsEmpty());
    s.SetString(nullptr, 2);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, PiecesAndSearches) {
    // Positions used below: the code fills 0 to 6, the spaces are at 7 and 10, the two words start
    // at 8 and 11.
    CString s(_T("135-806 서울 강남구"));
    EXPECT_EQ(S(s.Left(7)), u"135-806");
    EXPECT_EQ(S(s.Left(99)), S(s));
    EXPECT_EQ(S(s.Left(-1)), u"");
    EXPECT_EQ(S(s.Right(3)), u"강남구");
    EXPECT_EQ(S(s.Mid(8)), u"서울 강남구");
    EXPECT_EQ(S(s.Mid(8, 2)), u"서울");
    EXPECT_EQ(S(s.Mid(100, 2)), u"");
    EXPECT_EQ(s.Find(_T("서울")), 8);
    EXPECT_EQ(s.Find(_T("부산")), -1);
    EXPECT_EQ(s.Find(u' '), 7);
    EXPECT_EQ(s.Find(u' ', 8), 10);
    EXPECT_EQ(s.Find(_T(""), 0), 0);
    // The match begins at 4, so a search from 5 must miss it.
    EXPECT_EQ(s.Find(_T("806"), 5), -1);
    EXPECT_EQ(s.ReverseFind(u' '), 10);
    EXPECT_EQ(s.ReverseFind(u'#'), -1);
}

TEST(CString, ComparesAndConcatenates) {
    CString a(_T("가"));
    CString b(_T("나"));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == _T("가"));
    EXPECT_TRUE(_T("가") == a);
    EXPECT_LT(a.Compare(b), 0);
    EXPECT_EQ(CString(_T("Posvia")).CompareNoCase(_T("POSVIA")), 0);
    CString c = a + b + _T("다") + u'라';
    EXPECT_EQ(S(c), u"가나다라");
    c += _T("!");
    c += u'?';
    c += a;
    EXPECT_EQ(S(c), u"가나다라!?가");
    EXPECT_EQ(S(u'<' + a), u"<가");
    EXPECT_EQ(S(_T("File Open Error!\n") + a), u"File Open Error!\n가");
    // Assigns from a pointer into its own text, dropping the first two units; the tail has to
    // survive the assignment.
    c = static_cast<LPCTSTR>(c) + 2;
    EXPECT_EQ(S(c), u"다라!?가");
}

TEST(CString, Format) {
    struct Case {
        std::u16string expected;
        CString actual;
    };
    // Gives each table row a fresh string, so no row can see text left by another.
    auto format = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    CString dir(_T("\\home\\a"));
    // Rows worth noting: `%*d` takes its width 4 from the list before the value 12, `%ld` must
    // keep a value beyond 32 bits, and in the last row the absent number prints as 0.
    Case cases[] = {
        {u"\\home\\a\\posvia.csv", format(_T("%s\\posvia.csv"), static_cast<LPCTSTR>(dir))},
        {u"\\home\\a\\posvialist.txt", format(_T("%s\\posvialist.txt"), dir)},
        {u"n=42 -7 x 100%", format(_T("n=%d %i %c %d%%"), 42, -7, u'x', 100)},
        {u"[  ab] [ab  ] [a]", format(_T("[%4s] [%-4s] [%.1s]"), _T("ab"), _T("ab"), _T("ab"))},
        {u"007 ff FF 4294967295", format(_T("%03d %x %X %u"), 7, 255, 255, -1)},
        {u"3.50 [  12]", format(_T("%.2f [%*d]"), 3.5, 4, 12)},
        {u"long 12345678901", format(_T("long %ld"), 12345678901LL)},
        {u"missing  0", format(_T("missing %s %d"), _T(""))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S(c.actual), c.expected);
    }
    CString s(_T("old"));
    // The argument is the string's own old text, so the result must be complete before that text
    // is replaced.
    s.Format(_T("%s!"), static_cast<LPCTSTR>(s));
    EXPECT_EQ(S(s), u"old!");
}

// Widths and precisions up to the limit come out whole; past it, from the list or the text,
// Format gives the empty text at once.
TEST(CString, FormatBoundsWidthAndPrecision) {
    CString s;
    // 4096 is the largest width accepted; the bar makes 4097.
    s.Format(_T("%*d|"), 4096, 7);
    EXPECT_EQ(s.GetLength(), 4097);
    EXPECT_EQ(S(s.Right(2)), u"7|");
    // A negative width from the list means left-aligned with its absolute value: 600 plus the bar.
    s.Format(_T("%-*s|"), -600, _T("ab"));
    EXPECT_EQ(s.GetLength(), 601);
    // 1e300 has 301 digits before the point; the point and 3000 decimals add 3001.
    s.Format(_T("%.3000f"), 1e300);
    EXPECT_EQ(s.GetLength(), 301 + 3001);
    // A negative precision from the list counts as none given, so the text is not cut.
    s.Format(_T("%.*s"), -1, _T("abc"));
    EXPECT_EQ(S(s), u"abc");
    const std::pair<LPCTSTR, int> tooWide[] = {
        {_T("%*d"), INT_MAX}, {_T("%*d"), INT_MIN},  {_T("%.*d"), INT_MAX},
        {_T("%*s"), 4097},    {_T("%.*f"), 1 << 30},
    };
    // The trailing 5 is no string pointer or double, so the `%*s` and `%.*f` rows also need Format
    // to give up before it reads the value. Starting from "old" shows that the previous text is
    // cleared.
    for (const auto& [format, n] : tooWide) {
        s = _T("old");
        s.Format(format, n, 5);
        EXPECT_TRUE(s.IsEmpty()) << S(s).size();
    }
    for (LPCTSTR format : {_T("x%99999999999999999999d"), _T("%.5000s"), _T("%4097c")}) {
        s.Format(format, 1);
        EXPECT_TRUE(s.IsEmpty());
    }
}

TEST(CString, BufferAccess) {
    CString s;
    LPTSTR buffer = s.GetBuffer(261);
    wcscpy(buffer, _T("\\Program Files\\prog.exe"));
    // -1 sets the length by looking for the terminator that was just copied in.
    s.ReleaseBuffer(-1);
    EXPECT_EQ(S(s), u"\\Program Files\\prog.exe");
    buffer = s.GetBuffer(s.GetLength());
    // Index 14 is the second backslash, so ending the text there leaves the folder part.
    buffer[14] = 0;
    s.ReleaseBuffer(-1);
    EXPECT_EQ(S(s), u"\\Program Files");
    buffer = s.GetBuffer(4);
    s.ReleaseBuffer(3);
    EXPECT_EQ(S(s), u"\\Pr");
    // Fixes the length at 5 and keeps the first three units; the two new ones hold nothing defined
    // until they are written.
    buffer = s.GetBufferSetLength(5);
    buffer[3] = u'x';
    buffer[4] = u'y';
    s.ReleaseBuffer();
    EXPECT_EQ(S(s), u"\\Prxy");
}

} // namespace
