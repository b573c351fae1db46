// The skin list and the reloading of the skin.
#include <fstream>

#include "mission_fixture.h"
#include "res/resource.h"

namespace qeltest {
namespace {
// A background of one colour under the given skin name.
void WriteSolidBackground(const std::string& name, COLORREF colour) {
    qel::Surface image;
    // Large enough to cover client point (250, 120), where the tests read the colour.
    image.Resize(497, 142);
    for (uint32_t& p : image.pixels) p = qel::SurfacePixel(colour);
    // An empty name gives "skins/pifu/.png", the bare file that an empty first line selects.
    ASSERT_TRUE(qel::SaveSurfacePng(image, ("skins/pifu/" + name + ".png").c_str()));
}

// The temporary stream closes at the end of the statement, so the list is on disk before a window
// reads it.
void WriteSkinList(const std::string& contents) { std::ofstream("img/DefaultSkins.ini", std::ios::trunc) << contents; }

TEST_F(MissionTest, ReloadChangesTheImagesAtTheNextPaintOnly) {
    MakeWindow();
    COLORREF before = ClientPixel(250, 120);
    WriteSolidBackground("Red", RGB(200, 0, 0));
    WriteSkinList("Red\r\n");
    m_pMission->ReloadSkin();
    // Handles pending messages without asking for a repaint; a reload that invalidated the window
    // itself would show the new colour here already.
    ASSERT_TRUE(PumpPastMark());
    EXPECT_EQ(ClientPixel(250, 120), before);
    Repaint();
    EXPECT_EQ(ClientPixel(250, 120), RGB(200, 0, 0));
}

TEST_F(MissionTest, AnEmptyFirstLineNamesTheBareFiles) {
    WriteSolidBackground("", RGB(0, 120, 0));
    WriteSolidBackground("Other", RGB(0, 0, 200));
    WriteSkinList("\r\nOther\r\n");
    MakeWindow();
    EXPECT_EQ(ClientPixel(250, 120), RGB(0, 120, 0));
}

TEST_F(MissionTest, OnlyTheFirstLineCountsAndSpacesBelongToTheName) {
    WriteSolidBackground(" Blue ", RGB(0, 0, 200));
    // The file is called " Blue .png" with both spaces, so a reader that trimmed the line would
    // ask for a different file.
    WriteSkinList(" Blue \nRed\n");
    MakeWindow();
    EXPECT_EQ(ClientPixel(250, 120), RGB(0, 0, 200));
}

TEST_F(MissionTest, AMissingSkinStillMakesAWorkingWindow) {
    // Only the list goes; the image files stay where they are.
    std::remove("img/DefaultSkins.ini");
    MakeWindow();
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_TRUE(ControlVisible(IDC_CLOSE));
    ASSERT_TRUE(qel::InjectClick(ControlCentre(IDC_CLOSE)));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(Window()); }));
}
}  // namespace
}  // namespace qeltest
