#include <string>
#include <string_view>
#include <vector>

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
    // '/' or '\\' with which it makes no character of code page 936.
    const struct {
        std::string_view cp936;
        std::string_view utf8;
    } cases[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xA1/b", "\xEF\xBF\xBD" "b"},
        {"x\xFE\\y", "x\xEF\xBF\xBD" "y"},
        {"\x81" "0", "\xEF\xBF\xBD"},
        {"end\x81", "end\xEF\xBF\xBD"},
        {std::string_view("\x81\0z", 3), std::string_view("\xEF\xBF\xBD\0z", 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(qel::Cp936ToUtf8(c.cp936), c.utf8) << c.cp936;
}
}  // namespace

namespace {
std::string Utf8Of(char32_t codePoint) {
    return {static_cast<char>(0xE0 | (codePoint >> 12)), static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
}

struct UserArea {
    unsigned char firstLead, lastLead, firstTrail, lastTrail;
};

// Every character of the user-defined areas, in the order of their code points from U+E000.
std::vector<std::string> UserAreaCharacters() {
    const UserArea areas[] = {{0xAA, 0xAF, 0xA1, 0xFE}, {0xF8, 0xFE, 0xA1, 0xFE}, {0xA1, 0xA7, 0x40, 0xA0}};
    std::vector<std::string> characters;
    for (const UserArea& area : areas)
        for (unsigned lead = area.firstLead; lead <= area.lastLead; ++lead)
            for (unsigned trail = area.firstTrail; trail <= area.lastTrail; ++trail)
                if (trail != 0x7F) characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    return characters;
}

TEST(Cp936, UserDefinedAreasRoundTripThroughThePrivateUseArea) {
    std::vector<std::string> characters = UserAreaCharacters();
    ASSERT_EQ(characters.size(), 1894u);
    for (size_t i = 0; i < characters.size(); ++i) {
        std::string utf8 = Utf8Of(static_cast<char32_t>(0xE000 + i));
        ASSERT_EQ(qel::Cp936ToUtf8(characters[i]), utf8) << "character " << i;
        std::string back;
        ASSERT_TRUE(qel::Utf8ToCp936(utf8, back)) << "U+" << std::hex << 0xE000 + i;
        ASSERT_EQ(back, characters[i]);
        ASSERT_TRUE(qel::IsCp936Text(characters[i]));
    }
    // The corners of each area, written out.
    EXPECT_EQ(qel::Cp936ToUtf8("\xAA\xA1" "a\xAF\xFE"), Utf8Of(0xE000) + "a" + Utf8Of(0xE233));
    EXPECT_EQ(qel::Cp936ToUtf8("\xF8\xA1\xFE\xFE"), Utf8Of(0xE234) + Utf8Of(0xE4C5));
    EXPECT_EQ(qel::Cp936ToUtf8("\xA1\x40\xA1\x7E\xA1\x80\xA7\xA0"),
              Utf8Of(0xE4C6) + Utf8Of(0xE504) + Utf8Of(0xE505) + Utf8Of(0xE765));
    // Past the areas nothing is made up.
    std::string out = "unchanged";
    EXPECT_FALSE(qel::Utf8ToCp936(Utf8Of(0xE766), out));
    EXPECT_EQ(out, "unchanged");
}

TEST(Cp936, TextIsCp936OnlyWhenEveryCharacterIsDefined) {
    const struct {
        std::string_view text;
        bool defined;
    } cases[] = {
        {"plain/a.txt", true},
        {"\xCB\xCE\xCC\xE5\\\x81\x5C", true},
        {"\xAA\xA1", true},
        {"\xA2\xAB", false},  // outside the user-defined areas and undefined
        {"a\xFF", false},
        {"end\x81", false},
        {"\x81/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(qel::IsCp936Text(c.text), c.defined) << c.text;
    EXPECT_EQ(qel::Cp936ToUtf8("\xA2\xAB"), "\xEF\xBF\xBD");
}

TEST(Cp936, ControlBytesAreEscapedForTheTerminal) {
    EXPECT_EQ(qel::EscapeControlBytes("a\x1B[2Jb\tc\x7F" "d"), "a\\x1b[2Jb\\x09c\\x7f" "d");
    EXPECT_EQ(qel::EscapeControlBytes(std::string_view("x\0y", 3)), "x\\x00y");
    EXPECT_EQ(qel::EscapeControlBytes("\xD6\xD0/\x81\x5C \xE4\xB8\xAD"), "\xD6\xD0/\x81\x5C \xE4\xB8\xAD");
}
}  // namespace
