// A history read line by line: one line in another encoding, or one stray byte, spoils only
// itself; a file the program wrote, or one wholly in CP949, reads as it always has.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crt/LineEncodingRule.h"
#include "crt/TestFiles.h"
#include "crt/TextDecoder.h"
#include "crt/WCrt.h"
#include "kernel/CePath.h"

namespace {

std::string Cp949(const std::u16string& text) {
    std::string bytes;
    EXPECT_TRUE(ce::TextDecoder(ce::TextEncoding::Cp949).Encode(text, bytes));
    return bytes;
}

std::string Utf8(const std::u16string& text) {
    return ce::Utf16ToUtf8(text);
}

std::u16string ReadAll(const std::u16string& path, const char16_t* mode) {
    std::u16string text;
    FILE* f = _wfopen(path.c_str(), mode);
    EXPECT_NE(f, nullptr);
    if (!f) {
        return text;
    }
    char16_t buffer[81];
    while (fgetws(buffer, 81, f)) {
        text += buffer;
    }
    fclose(f);
    return text;
}

TEST(LineEncodingRule, TellsWhatALineCanBeReadAs) {
    using Kind = ce::LineEncodingRule::Kind;
    struct Case {
        std::string line;
        Kind kind;
    };
    const Case cases[] = {
        {"Yeoksam 1-dong\n", Kind::Ascii},
        {Utf8(u"역삼1동\n"), Kind::Utf8Only},
        {Cp949(u"역삼1동\n"), Kind::Cp949Only},
        // 청 in CP949 is C3 BB, which is also U+00FB in UTF-8.
        {Cp949(u"청\n"), Kind::Both},
        {Cp949(u"홍천"), Kind::Both},
        {Utf8(u"삼성") + "\xFF\n", Kind::Neither},
        // A CP949 lead byte with nothing after it before the line's end.
        {Cp949(u"역삼") + "\xBF", Kind::Neither},
    };
    ce::LineEncodingRule rule;
    for (const Case& c : cases) {
        // Whole, then a byte at a time: blocks may end anywhere inside a character.
        rule.Feed(c.line);
        EXPECT_EQ(rule.EndLine(), c.kind) << c.line;
        for (char byte : c.line) {
            rule.Feed(std::string_view(&byte, 1));
        }
        EXPECT_EQ(rule.EndLine(), c.kind) << c.line;
    }
}

TEST(LineEncodingRule, ReadsEachLineByItsOwnBytes) {
    std::u16string longLine(70000, u'역');
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
        bool asWholeFile; // reads the same as any text file does
    };
    const Case cases[] = {
        {"the program's own file", Utf8(u"삼성\n역삼1\n"), u"삼성\n역삼1\n", true},
        {"wholly CP949, lines valid as UTF-8 too", Cp949(u"홍천\n청\n역삼\n화\n"),
         u"홍천\n청\n역삼\n화\n", true},
        {"a UTF-8 BOM decides for every line", "\xEF\xBB\xBF" + Utf8(u"삼성\n") + "\xFF\n",
         u"삼성\n\uFFFD\n", true},
        {"one stray byte", Utf8(u"삼성\n") + "\xFF\n" + Utf8(u"역삼1\n"), u"삼성\n\uFFFD\n역삼1\n",
         false},
        {"a CP949 line among UTF-8 ones",
         Utf8(u"삼성\n") + Cp949(u"역삼\r\n") + Utf8(u"을지로\n") + Cp949(u"신사"),
         u"삼성\n역삼\n을지로\n신사", false},
        {"a line valid in both goes with the file's UTF-8 lines",
         Utf8(u"삼성\n") + Cp949(u"청\n") + Cp949(u"역삼\n"), u"삼성\nû\n역삼\n", false},
        {"a CP949 line longer than a read", Cp949(longLine + u"\n") + Utf8(u"삼성\n"),
         longLine + u"\n삼성\n", false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("posvialist.txt", c.bytes);
        const std::u16string path = dir.CePath("posvialist.txt");
        EXPECT_EQ(ReadAll(path, u"r, ccs=LINE"), c.text) << c.what;
        EXPECT_EQ(ReadAll(path, u"r") == c.text, c.asWholeFile) << c.what;
    }
}

TEST(LineEncodingRule, OnlyReadingTakesTheLineMode) {
    test::TempDir dir;
    dir.Write("posvialist.txt", "x\n");
    for (const char16_t* mode : {u"w, ccs=LINE", u"r, ccs=line", u"r,ccs=LINE", u"r, ccs=LINEx"}) {
        EXPECT_EQ(_wfopen(dir.CePath("posvialist.txt").c_str(), mode), nullptr)
            << ce::Utf16ToUtf8(mode);
    }
    EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), "x\n");
}

} // namespace
