#include <gtest/gtest.h>

#include "mission/MissionTitle.h"

namespace {
struct TitleCase {
    const char* title;
    const char* shown;
};

// "(即将开放)" in code page 936.
#define COMING_SOON "(\xBC\xB4\xBD\xAB\xBF\xAA\xB7\xC5)"

TEST(MissionTitle, CutsSuffixesAsTheWindowShowsThem) {
    const TitleCase cases[] = {
        {"Mahjong[new]", "Mahjong"},
        {"[new]Mahjong", "[new]Mahjong"},
        {"Chess" COMING_SOON, "Chess"},
        {"Chess (4)" COMING_SOON, "Chess "},
        {"Go[beta]" COMING_SOON, "Go"},
        {COMING_SOON "Chess", COMING_SOON "Chess"},
        {"(x)Chess" COMING_SOON, ""},
        {"", ""},
        // A trail byte that looks like "[" (0x5B) is part of its character: "乛[" stays whole
        // up to the real bracket.
        {"\x81\x5B" "A[b]", "\x81\x5B" "A"},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(MakeMissionTitle(c.title), c.shown) << c.title;
}

TEST(MissionTitle, ATitleOf127CharactersIsShownWhole) {
    std::string title(127, 'x');
    EXPECT_EQ(MakeMissionTitle(title.c_str()).GetLength(), 127);
}
}  // namespace
