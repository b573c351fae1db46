// The window's side of the installation step: what the step may do to the window, and the
// ticks that hand a slot to the step.
#include <cstring>
#include <filesystem>

#include "install/InstallTexts.h"
#include "mission_install_fixture.h"
#include "support/http_server.h"

namespace qeltest {
namespace {
namespace fs = std::filesystem;

// Nothing listens on port 1: a transfer there fails at once.
constexpr const char* kRefusedUrl = "http://127.0.0.1:1/game.zip";

TEST_F(MissionInstallTest, TheWindowDoesWhatTheStepAsksOfIt) {
    IInstallWindow& window = *m_pMission;
    tagDownLoadRequest request = Request(kRefusedUrl, 4, 1);
    m_pMission->StartDownLoad(0, 0, &request);
    ASSERT_TRUE(SlotBusy());

    // Both timers stopped: the held failure's ticks no longer move its bar.
    window.KillMissionTimers();
    SendMessageA(Control(10000), PBM_SETPOS, 37, 0);
    PumpFor(Milliseconds(700));
    EXPECT_EQ(SendMessageA(Control(10000), PBM_GETPOS, 0, 0), 37);

    window.SetNotice(kInstallErrorText);
    EXPECT_STREQ(m_pMission->GetNotice(), kInstallErrorText);
    window.ReportMissionFinish(MissionResult_Installed);
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3}));

    ::testing::internal::CaptureStderr();
    window.ShowMessageBox(kUpdateFinishedText);
    std::string box = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(box.find("[message box] "), std::string::npos) << box;

    window.ReleaseDownLoad(&request);
    EXPECT_FALSE(SlotBusy());
    EXPECT_FALSE(IsWindowVisible(Window()));

    // A window that outlived its service has no sink to tell.
    m_pMission->DetachMissionSink();
    window.ReportMissionFinish(MissionResult_Released);
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3}));
}

TEST_F(MissionInstallTest, AHeldFailureStaysOverManyTicksAndAnUnheldOneIsReleasedAtItsFirstFailedTick) {
    tagDownLoadRequest held = Request(kRefusedUrl, 31, 1);
    m_pMission->StartDownLoad(0, 0, &held);
    PumpFor(Milliseconds(2000));  // six ticks or more
    EXPECT_TRUE(SlotBusy());
    EXPECT_TRUE(m_sink.results.empty());
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);

    m_pMission->ShowWindow(SW_SHOW);
    tagDownLoadRequest request = Request(kRefusedUrl, 32);
    m_pMission->StartDownLoad(0, 0, &request);
    ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); }));
    EXPECT_FALSE(SlotBusy());
    PumpFor(Milliseconds(1000));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{4}));
}

TEST_F(MissionInstallTest, TheTickThatSeesAFinishedPackageInstallsIt) {
    HttpServer server;
    std::string package = *m_dir / "served.zip";
    ASSERT_TRUE(WriteZip(package, {DirectoryEntry("data/"), FileEntry("data/file5.txt", "entry 5")}));
    server.Serve("/game.zip", HttpReply::Body(ReadFileBytes(package)));
    tagDownLoadRequest request = Request(server.Url("/game.zip"), 41);
    m_pMission->StartDownLoad(0, 0, &request);
    ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); }));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{3}));
    EXPECT_EQ(ReadFileBytes(m_installDir + "/data/file5.txt"), "entry 5");
    EXPECT_EQ(m_pLobby->TakeFinishMessages(), (std::vector<WPARAM>{41}));
    EXPECT_FALSE(IsWindowVisible(Window()));
}
}  // namespace
}  // namespace qeltest
