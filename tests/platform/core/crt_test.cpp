/*
 * Checks how the bounded string functions cut text that does not fit: the result still ends in a
 * zero, and _snprintf_s reports the cut as -1.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "win32/crt.h"

namespace {
TEST(BoundedFormat, WritesAtMostSizeMinusOneAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    // The full text has 9 characters; 8 bytes hold 7 of them and the zero.
    EXPECT_EQ(_snprintf_s(buffer, sizeof(buffer), _TRUNCATE, "%s\\%s", "abcd", "efgh"), -1);
    EXPECT_STREQ(buffer, "abcd\\ef");

    EXPECT_EQ(_snprintf_s(buffer, sizeof(buffer), _TRUNCATE, "%s", "1234567"), 7);
    EXPECT_STREQ(buffer, "1234567");
}

TEST(BoundedFormat, CountLimitsBelowTheBuffer) {
    char buffer[16];
    EXPECT_EQ(_snprintf_s(buffer, sizeof(buffer), 3, "%s", "abcdef"), -1);
    EXPECT_STREQ(buffer, "abc");
}

TEST(BoundedCopy, CopiesAtMostNMinusOne) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    lstrcpynA(buffer, "abcdef", sizeof(buffer));
    EXPECT_STREQ(buffer, "abc");
    lstrcpynA(buffer, nullptr, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
}
}  // namespace
