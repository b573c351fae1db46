#include <gtest/gtest.h>

#include "package/EntryName.h"

using qel::package::CleanEntryName;
using qel::package::DirectoryPartLength;
using qel::package::DirectoryPrefixLengths;
using qel::package::EndsWithSeparator;
using qel::package::IsContainedName;

namespace {
struct CleanCase {
    const char* stored;
    const char* cleaned;
};

TEST(EntryName, CleaningRules) {
    const CleanCase cases[] = {
        {"C:\\games\\a.txt", "games\\a.txt"},
        {"/x/y.dll", "x/y.dll"},
        {"data/sub/../file.bin", "file.bin"},
        {"../../evil.exe", "evil.exe"},
        {"D:/x.dll", "x.dll"},
        {"a/../", ""},
        {"\\\\server\\share\\f", "server\\share\\f"},
        {"a\\..\\b/../c", "c"},
        {"x\\../y", "y"},
        {"x/..\\y", "y"},
        {"C:..\\C:/z", "z"},
        {"plain.txt", "plain.txt"},
        {"..", ".."},
        {"a/..", "a/.."},
        // A trail byte 0x5C is no separator: nothing here is a ".." step.
        {"\x95\x5C..\x5Cx", "\x95\x5C..\x5Cx"},
        {"\x95\x5C\\..\\x", "x"},
    };
    for (const CleanCase& c : cases) EXPECT_EQ(CleanEntryName(c.stored), c.cleaned) << c.stored;
}

struct ContainedCase {
    const char* name;
    bool contained;
};

TEST(EntryName, ContainmentBelowBase) {
    const ContainedCase cases[] = {
        {"a", true},
        {"a/b\\c.txt", true},
        {"a/./b", true},
        {"\x95\x5C..\\x", true},      // the first component is one character and two dots
        {"...", true},
        {"", false},
        {".", false},
        {"./", false},
        {"/", false},
        {"..", false},
        {"a/..", false},
        {"a\\..", false},
        {"a/../b", false},
        {"a\\../b", false},
        {"\x81/..", false},           // a lead byte before "/" is not a character
        {"abc\x81", false},           // nor before the end
        {"\x81.", false},
        // Control characters, which no Windows file name holds; a space is none.
        {"a\x01", false},
        {"a\x1B[31m.txt", false},
        {"dir\x1F/f", false},
        {" a ~!", true},
        // Characters that code page 936 does not define, and the user-defined ones it does.
        {"\xA2\xAB.txt", false},
        {"a\xFF", false},
        {"\xAA\xA1\xFE\xFE\xA7\xA0", true},
    };
    for (const ContainedCase& c : cases) EXPECT_EQ(IsContainedName(c.name), c.contained) << c.name;
}

TEST(EntryName, SplitsStepOverDoubleByteCharacters) {
    EXPECT_TRUE(EndsWithSeparator("a/"));
    EXPECT_TRUE(EndsWithSeparator("a\\"));
    EXPECT_FALSE(EndsWithSeparator("a\x95\x5C"));
    EXPECT_EQ(DirectoryPartLength("a\\b/c.txt"), 4u);
    EXPECT_EQ(DirectoryPartLength("c.txt"), 0u);
    EXPECT_EQ(DirectoryPartLength("\x95\x5C" "c.txt"), 0u);
    EXPECT_EQ(DirectoryPrefixLengths("a\\b\\"), (std::vector<size_t> {1, 3}));
    EXPECT_EQ(DirectoryPrefixLengths("a//b"), (std::vector<size_t> {1, 4}));
    EXPECT_EQ(DirectoryPrefixLengths("\x95\x5Cq\\r"), (std::vector<size_t> {3, 5}));
}
}  // namespace
