/*
 * Turns Windows paths in code page 936 into UTF-8 POSIX ones and checks where a drive letter
 * leads: to a mapping set in the program or to an environment variable. A drive with neither
 * fails, as do empty and null paths.
 */
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "win32/errors.h"
#include "win32/paths.h"

namespace {
struct MappingCase {
    const char* win32;
    const char* posix;
};

TEST(PathMapping, TurnsWindowsPathsIntoPosixOnes) {
    const MappingCase cases[] = {
        {"a\\b\\c.txt", "a/b/c.txt"},
        {"a/b\\c", "a/b/c"},
        {"\\tmp\\x", "/tmp/x"},
        {"/tmp/x", "/tmp/x"},
        {"..\\up", "../up"},
        // A trail byte 0x5C is part of its character, not a separator: "乗\x.txt".
        {"\x81\x5C\\x.txt", "\xE4\xB9\x97/x.txt"},
        {"dir\\\xCB\xCE\xCC\xE5.bmp", "dir/\xE5\xAE\x8B\xE4\xBD\x93.bmp"},
        // The '/' after 0xA1 is the trail byte of an undefined character, not a separator:
        // the path's one ".." component does not take it out of "a".
        {"a\\\xA1/..\\..\\b", "a/\xEF\xBF\xBD../../b"},
    };
    for (const MappingCase& c : cases) {
        std::string mapped;
        ASSERT_TRUE(qel::MapPath(c.win32, mapped)) << c.win32;
        EXPECT_EQ(mapped, c.posix) << c.win32;
    }
}

TEST(PathMapping, DriveLettersNeedASetting) {
    std::string mapped;
    // Both sources of a mapping are cleared first, since one left in the environment would let the
    // failing case succeed.
    qel::SetDriveMapping('Q', nullptr);
    unsetenv("QEL_DRIVE_Q");
    SetLastError(0);
    EXPECT_FALSE(qel::MapPath("Q:\\games\\a.zip", mapped));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The letter's case does not matter, and the mapping's own trailing slash is not doubled when
    // "\games" follows it.
    qel::SetDriveMapping('q', "/srv/drive-q/");
    ASSERT_TRUE(qel::MapPath("Q:\\games\\a.zip", mapped));
    EXPECT_EQ(mapped, "/srv/drive-q/games/a.zip");
    ASSERT_TRUE(qel::MapPath("q:", mapped));
    EXPECT_EQ(mapped, "/srv/drive-q/");
    qel::SetDriveMapping('Q', nullptr);

    setenv("QEL_DRIVE_Q", "/mnt/q", 1);
    ASSERT_TRUE(qel::MapPath("Q:games", mapped));
    EXPECT_EQ(mapped, "/mnt/q/games");
    unsetenv("QEL_DRIVE_Q");
}

TEST(PathMapping, EmptyPathFails) {
    std::string mapped;
    EXPECT_FALSE(qel::MapPath("", mapped));
    EXPECT_FALSE(qel::MapPath(nullptr, mapped));
}

TEST(CurrentDirectory, ReportsSizeNeededWhenTheBufferIsShort) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    char buffer[260];
    DWORD length = GetCurrentDirectoryA(sizeof(buffer), buffer);
    ASSERT_EQ(length, std::strlen(cwd));
    EXPECT_STREQ(buffer, cwd);
    // A short buffer returns the size needed with the terminator, one more than the length
    // returned on success.
    EXPECT_EQ(GetCurrentDirectoryA(2, buffer), length + 1);
}
}  // namespace
