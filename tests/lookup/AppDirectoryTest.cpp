/*
 * Checks that a path is cut at its last backslash, and that the program's folder comes back as a
 * CE path which maps to the native one.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "Windows.h"
#include "kernel/CePath.h"
#include "lookup/AppDirectory.h"

namespace {

// The cut is made in place. A forward slash does not separate, so "a\b/c" becomes "a", and a name
// without a backslash becomes empty.
TEST(StripFileName, CutsAtTheLastBackslash) {
    struct {
        std::u16string path;
        std::u16string stripped;
    } cases[] = {
        {u"\\Program Files\\Tools\\prog.exe", u"\\Program Files\\Tools"},
        {u"\\prog.exe", u""},
        {u"prog.exe", u""},
        {u"\\dir\\", u"\\dir"},
        {u"a\\b/c", u"a"},
        {u"", u""},
    };
    for (auto& c : cases) {
        std::u16string buffer = c.path + u'\0';
        LPTSTR result = StripFileName(buffer.data());
        EXPECT_EQ(result, buffer.data());
        EXPECT_EQ(std::u16string(result), c.stripped) << ce::Utf16ToUtf8(c.path);
    }
}

TEST(GetAppDirectory, IsTheExecutablesFolderInTheCeNamespace) {
    char native[4096];
    ssize_t n = readlink("/proc/self/exe", native, sizeof native);
    ASSERT_GT(n, 0);
    // readlink adds no terminator, so the length must come from its result.
    std::string exe(native, static_cast<std::size_t>(n));
    std::u16string expected = ce::NativeToCePath(exe.substr(0, exe.rfind('/')));
    CString dir = GetAppDirectory();
    EXPECT_EQ(dir.str(), expected);
    // Callers add their own backslash, as the Format below does.
    EXPECT_NE(dir.Right(1), _T("\\"));

    CString path;
    path.Format(_T("%s\\posvia.csv"), static_cast<LPCTSTR>(dir));
    EXPECT_EQ(ce::CeToNativePath(path.str()), exe.substr(0, exe.rfind('/')) + "/posvia.csv");
}

} // namespace
