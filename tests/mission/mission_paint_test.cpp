// What the window shows at the moment the installation starts, through a stand-in for the
// installation step that looks at the window then.
#include <cstring>

#include "conclusion_probe.h"
#include "mission_fixture.h"
#include "res/resource.h"
#include "support/http_server.h"

namespace qeltest {
namespace {
constexpr COLORREF kBarColour = RGB(196, 255, 210);

// The server pauses at half the body, so that a tick shows 50 % before the last one.
TEST_F(MissionTest, TheWindowShowsAFullBarWhileTheInstallationRuns) {
    HttpServer server;
    HttpReply reply = HttpReply::Generated(1 << 20);
    reply.slowFirstBytes = 512 << 10;
    reply.slowDelayMs = 1000;
    server.Serve("/game.zip", reply);
    MakeWindow();
    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szSavePath, m_dir->path().c_str());
    std::strcpy(request.szDownLoadUrl, server.Url("/game.zip").c_str());
    request.wKindID = 5;
    m_pMission->StartDownLoad(0, 0, &request);
    auto position = [&] { return SendMessageA(Control(IDC_PROGRESS_1), PBM_GETPOS, 0, 0); };
    ASSERT_TRUE(PumpUntil([&] { return position() == 50; })) << position();

    RECT bar;
    GetClientRect(Control(IDC_PROGRESS_1), &bar);
    LRESULT positionAtStart = -1;
    COLORREF barEndAtStart = 0;
    OnFinishedTick() = [&] {
        positionAtStart = position();
        barEndAtStart = ControlPixel(IDC_PROGRESS_1, bar.right - 3, bar.bottom / 2);
    };
    ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); }));
    OnFinishedTick() = nullptr;
    EXPECT_EQ(positionAtStart, 100);
    EXPECT_EQ(barEndAtStart, kBarColour) << "the frame on show still has the previous tick's bar";
}
}  // namespace
}  // namespace qeltest
