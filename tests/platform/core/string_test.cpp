/*
 * Checks that CString searches by whole characters while counting in bytes, and builds text by
 * formatting, cutting and joining.
 */
#include <gtest/gtest.h>

#include "afx/string.h"

namespace {
TEST(CString, FindStepsOverDoubleByteCharacters) {
    // 0x81 0x5C is one character whose second byte equals a backslash, so the match is at 3, not
    // 1.
    CString text("\x81\x5C" "a\\b");
    EXPECT_EQ(text.Find('\\'), 3);
    EXPECT_EQ(text.Find("a\\"), 2);
    EXPECT_EQ(text.Find("zz"), -1);
    EXPECT_EQ(text.Find('\\', 4), -1);
}

TEST(CString, FormatLeftAndConcatenation) {
    CString s;
    s.Format("%s-%d", "abc", 42);
    EXPECT_EQ(s, "abc-42");
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s.Left(3), "abc");
    EXPECT_EQ(s.Left(100), "abc-42");
    s = "xy";
    s += "z";
    EXPECT_EQ(CString("a") + s, "axyz");
}
}  // namespace
