// The mission window on the desktop display under Xvfb: what the screen shows, the pointer and
// the keyboard of the X server reaching the window system, showing, hiding and minimising
// both ways, and what a shown idle window costs.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop_mission.h"
#include "res/resource.h"
#include "support/message_pump.h"
#include "support/http_server.h"
#include "win32/window_frame.h"

namespace qeltest {
namespace {

constexpr COLORREF kBarColour = RGB(196, 255, 210);

tagDownLoadRequest Request(const char* title, WORD kind, const std::string& url, const std::string& saveDir,
                           const char* package) {
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = 1;
    std::strcpy(request.szTitle, title);
    std::strcpy(request.szPackageFile, package);
    std::strcpy(request.szDownLoadUrl, url.c_str());
    std::strcpy(request.szSavePath, saveDir.c_str());
    request.wKindID = kind;
    return request;
}

POINT Offset(const RECT& r, int dx, int dy) { return POINT{r.left + dx, r.top + dy}; }

// The part of the screen under the window's region box, for the README's picture.
void SaveBand(const qel::Surface& screen, HWND window, const char* path) {
    RECT bounds, box;
    GetWindowRect(window, &bounds);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, region) == ERROR) box = RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    else GetRgnBox(region, &box);
    DeleteObject(region);
    qel::Surface band;
    band.Resize(box.right - box.left, box.bottom - box.top);
    for (int y = 0; y < band.height; ++y)
        for (int x = 0; x < band.width; ++x) band.At(x, y) = screen.At(bounds.left + box.left + x, bounds.top + box.top + y);
    EXPECT_TRUE(qel::SaveSurfacePng(band, path)) << path;
}

// Pumps messages for ms milliseconds with GetMessageA, so that the thread sleeps between them.
void RunLoopFor(UINT ms) {
    static bool s_done;
    s_done = false;
    UINT_PTR timer = SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR, DWORD) { s_done = true; });
    MSG msg;
    while (!s_done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    KillTimer(nullptr, timer);
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

using DesktopMission = DesktopMissionTest;

TEST_F(DesktopMission, TheScreenShowsTheBandWithItsSkinAndBars) {
    qel::Surface before = Screenshot();
    ASSERT_GT(before.width, 0) << "no screenshot";
    HttpServer server;
    for (auto [path, stall] : {std::pair{"/mahjong.zip", 450u << 10}, std::pair{"/chess.zip", 700u << 10}}) {
        HttpReply reply = HttpReply::Generated(1u << 20);
        reply.stallAfter = stall;
        server.Serve(path, reply);
    }
    ShowMission();
    tagDownLoadRequest first = Request("\xC2\xE9\xBD\xAB", 1, server.Url("/mahjong.zip"), m_dir->path(), "mahjong.zip");
    tagDownLoadRequest second = Request("\xCF\xF3\xC6\xE5", 2, server.Url("/chess.zip"), m_dir->path(), "chess.zip");
    m_pMission->StartDownLoad(0, 0, &first);
    m_pMission->StartDownLoad(0, 0, &second);
    auto position = [&](int id) { return SendMessageA(Control(id), PBM_GETPOS, 0, 0); };
    ASSERT_TRUE(PumpUntilOr([&] { return position(IDC_PROGRESS_1) == 43 && position(IDC_PROGRESS_2) == 68; },
                            "the bars did not reach 43 and 68"));
    RECT bar;
    GetClientRect(Control(IDC_PROGRESS_1), &bar);
    POINT filled = ControlPoint(IDC_PROGRESS_1, bar.right / 5, bar.bottom / 2);
    qel::Surface screen;
    ASSERT_TRUE(PumpUntilOr([&] {
        screen = Screenshot();
        return ScreenPixel(screen, filled) == kBarColour;
    }, "the screen never showed the first bar's fill"));
    RECT bounds = WindowBounds();
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // Inside the band the screen shows the frame itself, up to its edges: no desktop frame.
    for (POINT p : {Offset(bounds, 0, 50), Offset(bounds, width - 1, 50), Offset(bounds, width / 2, 60),
                    Offset(bounds, width - 1, height - 9), ControlCentre(IDC_CANCEL_1), ControlCentre(IDC_CLOSE),
                    ControlPoint(IDC_PROGRESS_2, bar.right / 2, bar.bottom / 2)}) {
        EXPECT_EQ(ScreenPixel(screen, p), FramePixelAt(p) & 0xFFFFFF) << p.x << "," << p.y;
    }
    // Outside the region the screen keeps what was there before.
    for (POINT p : {Offset(bounds, 0, 0), Offset(bounds, width / 2, 49), Offset(bounds, width / 2, height - 1)}) {
        EXPECT_EQ(ScreenPixel(screen, p), ScreenPixel(before, p)) << p.x << "," << p.y;
    }
    if (const char* out = std::getenv("QEL_SAVE_SCREENSHOT")) SaveBand(screen, Window(), out);
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
    server.ReleaseStalls();
}

TEST_F(DesktopMission, PointerAndKeysReachTheWindowSystem) {
    ShowMission();
    tagDownLoadRequest held = Request("Go", 7, "http://127.0.0.1:1/go.zip", m_dir->path(), "go.zip");
    m_pMission->StartDownLoad(0, 0, &held);
    ASSERT_TRUE(IsWindowVisible(Control(IDC_CANCEL_1)));
    // Another window, inside the mission window's rectangle but outside its region, takes the
    // activation and the X focus.
    RECT bounds = WindowBounds();
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, bounds.left + 10, bounds.top + 5, 120, 30,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    ASSERT_EQ(GetActiveWindow(), other);

    // Hover follows the pointer onto the close button and off the window.
    ASSERT_TRUE(PumpUntilOr([] {
        MSG msg;
        return !PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE);
    }, "the windows kept painting"));
    POINT onClose = ControlPoint(IDC_CLOSE, 4, 10);
    COLORREF normal = FramePixelAt(onClose);
    ASSERT_TRUE(MovePointer(onClose));
    EXPECT_TRUE(PumpUntilOr([&] { return FramePixelAt(onClose) != normal; }, "no hover look under the pointer"));
    ASSERT_TRUE(MovePointer(POINT{2, 2}));
    EXPECT_TRUE(PumpUntilOr([&] { return FramePixelAt(onClose) == normal; }, "the hover look stayed"));

    // A click activates the window and gives its native window the X focus.
    ASSERT_TRUE(ClickAt(Offset(bounds, 12, 130)));
    EXPECT_TRUE(PumpUntilOr([&] { return GetActiveWindow() == Window(); }, "the click did not activate the window"));
    EXPECT_TRUE(PumpUntilOr([&] { return RunTool({"xdotool", "getwindowfocus"}).output == m_native.id + "\n"; },
                            "the X focus did not follow the click"));

    // Escape reaches the window's PreTranslateMessage.
    ASSERT_TRUE(PressKey("Escape"));
    EXPECT_TRUE(PumpUntilOr([&] { return m_pMission->escapes > 0; }, "Escape did not reach PreTranslateMessage"));
    EXPECT_TRUE(IsWindowVisible(Window()));

    // Outside the region the X server gives the pointer, and the click, to the window beneath,
    // though the mission window is on top.
    ASSERT_TRUE(MovePointer(Offset(bounds, 20, 15)));
    std::string underPointer = RunTool({"xdotool", "getmouselocation", "--shell"}).output;
    EXPECT_NE(underPointer.find("WINDOW="), std::string::npos) << underPointer;
    EXPECT_EQ(underPointer.find("WINDOW=" + m_native.id + "\n"), std::string::npos)
        << "the X server gave the pointer to the mission window outside its region";
    ASSERT_TRUE(ClickAt(Offset(bounds, 20, 15)));
    EXPECT_TRUE(PumpUntilOr([&] { return GetActiveWindow() == other; }, "the click outside the region was not passed on"));

    // A click on the cancel button is its BN_CLICKED: the slot is released.
    ASSERT_TRUE(ClickAt(ControlCentre(IDC_CANCEL_1)));
    EXPECT_TRUE(PumpUntilOr([&] { return !IsWindowVisible(Control(IDC_CANCEL_1)); }, "the cancel click was lost"));
    DestroyWindow(other);
}

TEST_F(DesktopMission, ShowHideAndMinimiseFollowBothWays) {
    ShowMission();
    std::string id = m_native.id;
    ShowWindow(Window(), SW_HIDE);
    EXPECT_TRUE(PumpUntilOr([&] { return !NativeShown(); }, "the hidden window stayed on the screen"));
    ShowWindow(Window(), SW_SHOW);
    EXPECT_TRUE(PumpUntilOr([&] { return NativeShown(); }, "the shown window did not come back"));

    // The window's own minimise button; with no window manager the window leaves the screen.
    ASSERT_TRUE(ClickAt(ControlCentre(IDC_MIN)));
    EXPECT_TRUE(PumpUntilOr([&] { return IsIconic(Window()) && !NativeShown(); }, "the minimise click did nothing"));
    ShowWindow(Window(), SW_RESTORE);
    EXPECT_TRUE(PumpUntilOr([&] { return NativeShown(); }, "the restored window did not come back"));

    // The desktop minimises and restores the window through its _NET_WM_STATE.
    ASSERT_EQ(RunTool({"xprop", "-id", id, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                       "_NET_WM_STATE_HIDDEN"}).exitCode, 0);
    EXPECT_TRUE(PumpUntilOr([&] { return IsIconic(Window()) != FALSE; }, "the desktop's minimise did not arrive"));
    ASSERT_EQ(RunTool({"xprop", "-id", id, "-remove", "_NET_WM_STATE"}).exitCode, 0);
    EXPECT_TRUE(PumpUntilOr([&] { return !IsIconic(Window()); }, "the desktop's restore did not arrive"));
}

// Reported, not asserted: the goal is under 1 % of one core.
TEST_F(DesktopMission, AShownIdleWindowCostsLittleCpu) {
    ShowMission();
    RunLoopFor(300);
    double start = ProcessCpuSeconds();
    RunLoopFor(5000);
    double used = ProcessCpuSeconds() - start;
    std::printf("[ figure ] a shown idle mission window: %.1f ms of CPU in 5 s (%.2f %% of one core)\n", used * 1000,
                used / 5.0 * 100);
    RecordProperty("idle_cpu_percent", std::to_string(used / 5.0 * 100));
    EXPECT_TRUE(IsWindowVisible(Window()));
}

}  // namespace
}  // namespace qeltest
