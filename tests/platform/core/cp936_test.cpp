#include <string_view>

#include <gtest/gtest.h>

#include "win32/cp936.h"

namespace {
// "乗" in code page 936: its trail byte is 0x5C, the backslash.
constexpr const char* kTrail5C = "\x81\x5C";

TEST(Cp936, LeadBytesAre81ToFE) {
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('\\'));
}

// A lead byte takes the byte after it, whatever that byte is, as long as there is one.
TEST(Cp936, CharLengthAtStepsOverWholeCharacters) {
    struct Case {
        std::string_view text;
        size_t at;
        size_t length;
    };
    const Case cases[] = {
        {"ab", 0, 1},
        {kTrail5C, 0, 2},                   // the backslash is the trail byte
        {"a\x81", 1, 1},                     // a lead byte at the end stands alone
        {std::string_view("\x81\0", 2), 0, 2},  // counted text: a zero after it is its trail byte
        {"\x80x", 0, 1},
        {"\xFFx", 0, 1},
        {"\xFEx", 0, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(qel::CharLengthAt(c.text, c.at), c.length) << c.at << " in " << c.text;
}

TEST(Cp936, SearchesNeverMatchATrailByte) {
    std::string name = std::string("a") + kTrail5C + "b";
    EXPECT_EQ(qel::MbsChr(name.c_str(), '\\'), nullptr);
    EXPECT_EQ(qel::MbsStr(name.c_str(), "\\b"), nullptr);
    EXPECT_EQ(qel::MbsLastSeparator(name.c_str()), nullptr);

    std::string path = std::string("x\\") + kTrail5C + "\\..\\y";
    const char* hit = qel::MbsStr(path.c_str(), "\\..\\");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - path.c_str(), 4);
    EXPECT_EQ(qel::MbsLastSeparator(path.c_str()) - path.c_str(), 7);
    EXPECT_EQ(qel::MbsRChr(path.c_str(), '\\') - path.c_str(), 7);
}

TEST(Cp936, SearchFindsPrefixAndMisses) {
    EXPECT_EQ(qel::MbsStr("abc", ""), std::string("abc"));
    EXPECT_EQ(qel::MbsStr("abc", "abcd"), nullptr);
    EXPECT_STREQ(qel::MbsStr("Go[beta]", "["), "[beta]");
}

TEST(Cp936, ConvertsBothWays) {
    EXPECT_EQ(qel::Cp936ToUtf8("\xCB\xCE\xCC\xE5"), "宋体");
    std::string back;
    ASSERT_TRUE(qel::Utf8ToCp936("宋体/a.txt", back));
    EXPECT_EQ(back, "\xCB\xCE\xCC\xE5/a.txt");
}

TEST(Cp936, RefusesWhatItCannotHold) {
    std::string out = "unchanged";
    EXPECT_FALSE(qel::Utf8ToCp936("emoji \xF0\x9F\x98\x80", out));
    EXPECT_FALSE(qel::Utf8ToCp936("bad \xC3", out));
    EXPECT_EQ(out, "unchanged");
}

TEST(Cp936, UndefinedCharactersBecomeOneReplacementEach) {
    // Counted as the searches count characters: a lead byte takes the byte after it, even a
    // '/' or '\\' that no character of code page 936 has as its trail byte.
    const struct {
        std::string_view cp936;
        std::string_view utf8;
    } cases[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xA1/b", "\xEF\xBF\xBD" "b"},
        {"x\xA1\\y", "x\xEF\xBF\xBD" "y"},
        {"\x81" "0", "\xEF\xBF\xBD"},
        {"end\x81", "end\xEF\xBF\xBD"},
        {std::string_view("\x81\0z", 3), std::string_view("\xEF\xBF\xBD\0z", 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(qel::Cp936ToUtf8(c.cp936), c.utf8) << c.cp936;
}
}  // namespace
