// The mission window through the message loop and injected input.
#include <cstdlib>
#include <cstring>

#include "mission_fixture.h"
#include "win32/window_frame.h"
#include "support/http_server.h"
#include "res/resource.h"

namespace qeltest {
namespace {
// The filled and the empty part of a progress bar. Tests compare painted pixels with these
// exactly, so a change of the bars' colours has to be made here too.
constexpr COLORREF kBarColour = RGB(196, 255, 210);
constexpr COLORREF kBarBackColour = RGB(141, 208, 255);

// Dark means that the three channels sum to less than 384, a mean below 128: (100, 100, 180) sums
// to 380 and is dark, while (128, 128, 128) is not.
bool IsDark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; }

// A request that fails at once (nothing listens on port 1) and keeps its slot on show.
tagDownLoadRequest HeldRequest(const char* title, WORD kind) {
    // Zeroed first, so every field that is not set below is 0 or an empty string.
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = 1;
    std::strcpy(request.szTitle, title);
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szDownLoadUrl, "http://127.0.0.1:1/game.zip");
    request.wKindID = kind;
    return request;
}

TEST_F(MissionTest, AfterCreationOnlyCloseAndMinimiseAreVisible) {
    MakeWindow();
    RECT client;
    GetClientRect(Window(), &client);
    // 331 x 133 dialog units at 6 x 12 base units.
    EXPECT_EQ(client.right, 497);
    // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
    // base height: 331 * 6 / 4 = 496.5 and 133 * 12 / 8 = 199.5, both rounded up.
    EXPECT_EQ(client.bottom, 200);
    EXPECT_TRUE(ControlVisible(IDC_CLOSE));
    EXPECT_TRUE(ControlVisible(IDC_MIN));
    for (int id : {IDC_CANCEL_1, IDC_CANCEL_2, IDC_PROGRESS_1, IDC_PROGRESS_2}) EXPECT_FALSE(ControlVisible(id)) << id;
}

TEST_F(MissionTest, BarsCarryTheirColours) {
    MakeWindow();
    // The bars start hidden, so they must be shown before they can paint. Half way leaves the
    // samples at a quarter and at three quarters of the width well clear of the edge.
    for (int id : {IDC_PROGRESS_1, IDC_PROGRESS_2}) {
        ::ShowWindow(Control(id), SW_SHOW);
        SendMessageA(Control(id), PBM_SETPOS, 50, 0);
    }
    Repaint();
    for (int id : {IDC_PROGRESS_1, IDC_PROGRESS_2}) {
        RECT bar;
        GetClientRect(Control(id), &bar);
        EXPECT_EQ(ControlPixel(id, bar.right / 4, bar.bottom / 2), kBarColour) << id;
        EXPECT_EQ(ControlPixel(id, bar.right * 3 / 4, bar.bottom / 2), kBarBackColour) << id;
    }
}

TEST_F(MissionTest, BackgroundLiesAtTheTopOfTheVisibleBand) {
    MakeWindow();
    qel::Surface background;
    ASSERT_TRUE(qel::LoadSurfacePng("skins/pifu/Default.png", background));
    for (POINT p : {POINT{5, 5}, POINT{100, 20}, POINT{250, 70}, POINT{30, 120}}) {
        // Row 0 of the picture lies at client row 50, so picture point (5, 5) is expected at
        // client point (5, 55).
        uint32_t expected = background.At(p.x, p.y);
        EXPECT_EQ(ClientPixel(p.x, 50 + p.y), qel::PixelColor(expected)) << p.x << "," << p.y;
    }
}

TEST_F(MissionTest, TitlesLandInTheirRectanglesAndRunOnToTheRight) {
    MakeWindow();
    tagDownLoadRequest first = HeldRequest("Mahjong[new]", 1);
    tagDownLoadRequest second = HeldRequest("A very long title of a game that runs on", 2);
    m_pMission->StartDownLoad(0, 0, &first);
    m_pMission->StartDownLoad(0, 0, &second);
    qel::Surface frame;
    // Counts over a half-open rectangle of whatever frame holds at the time of the call, as frame
    // is captured by reference.
    auto darkPixelsIn = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) dark += IsDark(qel::PixelColor(frame.At(x, y)));
        return dark;
    };
    // Each slot's timer sets its title at its first tick.
    ASSERT_TRUE(PumpUntil([&] {
        // Each poll captures the window anew. The checks after the wait read the last capture, the
        // one that met the condition.
        frame = ClientFrame();
        return darkPixelsIn(35, 111, 90, 126) > 20 && darkPixelsIn(35, 135, 90, 150) > 20;
    }));
    // "Mahjong" is cut before its "[": it stays inside its rectangle. The long title is neither
    // wrapped nor clipped: it runs past the right edge on one line.
    EXPECT_EQ(darkPixelsIn(92, 111, 104, 126), 0);
    // Columns 92 to 103 lie to the right of the title's rectangle, so dark pixels here are text
    // that ran past it.
    EXPECT_GT(darkPixelsIn(92, 135, 104, 150), 5);
    // The rows below the second title, where a wrapped second line would show.
    EXPECT_EQ(darkPixelsIn(35, 153, 90, 162), 0);
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
}

// Two transfers under way, held mid-body by the server: the bars show how far each has come.
// With QEL_SAVE_FRAME set, the frame is saved there as PNG.
TEST_F(MissionTest, BusySlotsShowTheirProgress) {
    HttpServer server;
    // The bodies are 1024 KiB long, so the stalls fix the percentages waited for below: 450 / 1024
    // is 43.9 %, shown as 43, and 700 / 1024 is 68.4 %, shown as 68.
    for (auto [path, stall] : {std::pair{"/mahjong.zip", 450u << 10}, std::pair{"/chess.zip", 700u << 10}}) {
        HttpReply reply = HttpReply::Generated(1u << 20);
        reply.stallAfter = stall;
        server.Serve(path, reply);
    }
    MakeWindow();
    tagDownLoadRequest first = HeldRequest("\xC2\xE9\xBD\xAB[new]", 1);  // "麻将"
    tagDownLoadRequest second = HeldRequest("\xCF\xF3\xC6\xE5", 2);       // "象棋"
    std::strcpy(first.szDownLoadUrl, server.Url("/mahjong.zip").c_str());
    std::strcpy(second.szDownLoadUrl, server.Url("/chess.zip").c_str());
    std::strcpy(first.szSavePath, m_dir->path().c_str());
    std::strcpy(second.szSavePath, m_dir->path().c_str());
    // HeldRequest names every package game.zip. Both requests save into the same directory here,
    // so the second needs a name of its own.
    std::strcpy(second.szPackageFile, "chess.zip");
    m_pMission->StartDownLoad(0, 0, &first);
    m_pMission->StartDownLoad(0, 0, &second);
    auto position = [&](int id) { return SendMessageA(Control(id), PBM_GETPOS, 0, 0); };
    // Exact positions can be waited for because the server stops sending at those points. Both
    // bars have to stand there in the same poll.
    ASSERT_TRUE(PumpUntil([&] { return position(IDC_PROGRESS_1) == 43 && position(IDC_PROGRESS_2) == 68; }))
        << position(IDC_PROGRESS_1) << " " << position(IDC_PROGRESS_2);
    RECT bar;
    GetClientRect(Control(IDC_PROGRESS_1), &bar);
    // At 43 %, a sample at two fifths of the width (40 %) is still filled and one at half (50 %)
    // is already empty.
    EXPECT_EQ(ControlPixel(IDC_PROGRESS_1, bar.right * 2 / 5, bar.bottom / 2), kBarColour);
    EXPECT_EQ(ControlPixel(IDC_PROGRESS_1, bar.right / 2, bar.bottom / 2), kBarBackColour);
    if (const char* out = std::getenv("QEL_SAVE_FRAME")) qel::SaveWindowFrame(Window(), out);
    // Closed while the server still holds both bodies; releasing them first would let the
    // transfers run on towards their end.
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
    server.ReleaseStalls();
}

TEST_F(MissionTest, EscapeAndEnterDoNothing) {
    MakeWindow();
    // In an ordinary dialog Enter would press the focused button, here the close button, and
    // Escape would cancel the dialog. Either would show in the checks below.
    SetFocus(Control(IDC_CLOSE));
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        ASSERT_TRUE(qel::InjectKey(key));
        ASSERT_TRUE(PumpPastMark()) << key;
        EXPECT_TRUE(IsWindowVisible(Window())) << key;
        EXPECT_FALSE(IsIconic(Window())) << key;
    }
    EXPECT_TRUE(m_sink.results.empty());
}

TEST_F(MissionTest, CloseButtonHidesTheWindowAndFreesTheSlots) {
    MakeWindow();
    tagDownLoadRequest request = HeldRequest("Go", 7);
    m_pMission->StartDownLoad(0, 0, &request);
    // Checked without pumping messages in between: StartDownLoad has to show the slot's controls
    // before it returns.
    EXPECT_TRUE(ControlVisible(IDC_CANCEL_1));
    // An injected click arrives through the input queue, unlike the WM_COMMAND sent directly in
    // other tests, so the window reacts only once messages are pumped.
    ASSERT_TRUE(qel::InjectClick(ControlCentre(IDC_CLOSE)));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(Window()); }));
    EXPECT_FALSE(ControlVisible(IDC_CANCEL_1));
    EXPECT_FALSE(ControlVisible(IDC_PROGRESS_1));
    EXPECT_TRUE(m_sink.results.empty());
    // The same window shows again for the next request.
    m_pMission->ShowWindow(SW_SHOW);
    // Starting the same request again and finding it in the first slot shows that closing really
    // freed that slot.
    m_pMission->StartDownLoad(0, 0, &request);
    EXPECT_TRUE(ControlVisible(IDC_CANCEL_1));
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
}

TEST_F(MissionTest, MinimiseButtonMinimises) {
    MakeWindow();
    ASSERT_TRUE(qel::InjectClick(ControlCentre(IDC_MIN)));
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(Window()) != FALSE; }));
    // A minimised window still counts as visible, which tells minimising apart from the hiding
    // that the close button does.
    EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(MissionTest, ClicksOutsideTheVisibleBandFallThrough) {
    // A window beneath the mission window, covering the screen.
    HWND beneath = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 4000, 3000, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(beneath, nullptr);
    MakeWindow();
    // The mission window must lie above the other one, or every hit test would report the window
    // beneath.
    BringWindowToTop(Window());
    RECT client;
    GetClientRect(Window(), &client);
    // The visible band starts at client row 50: row 60 is inside it, row 20 above it, and the
    // third row from the bottom below it.
    EXPECT_EQ(qel::HitTestScreen(ScreenPoint(200, 60)), Window());
    EXPECT_EQ(qel::HitTestScreen(ScreenPoint(200, 20)), beneath);
    EXPECT_EQ(qel::HitTestScreen(ScreenPoint(200, client.bottom - 3)), beneath);
    DestroyWindow(beneath);
}
}  // namespace
}  // namespace qeltest
