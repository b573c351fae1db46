// A message box on the desktop display: a modal window of its own with the caption, the text
// in the CJK font and OK; a click on OK ends it. A helper thread plays the user with xdotool
// while the test's thread sits in MessageBoxA's modal loop.
#include <atomic>
#include <sstream>
#include <thread>

#include "desktop_mission.h"
#include "res/resource.h"
#include "support/message_pump.h"

namespace qeltest {
namespace {

constexpr const char kCaption[] = "Qel desktop box";
constexpr COLORREF kCaptionBar = RGB(38, 104, 178);

struct BoxSeen {
    bool found{false};
    RECT bounds{};
    COLORREF captionPixel{0};
    int darkTextPixels{0};
    bool ownerDisabled{false};
};

bool IsDark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }

enum class Ending { ClickOk, PostQuit };

// Waits for the box's native window, looks at it on the screen and ends it.
BoxSeen PlayTheUser(HWND owner, Ending ending, DWORD boxThread) {
    BoxSeen seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string id;
    while (id.empty() && std::chrono::steady_clock::now() < deadline) {
        std::stringstream ids(RunTool({"xdotool", "search", "--onlyvisible", "--name", kCaption}).output);
        std::getline(ids, id);
    }
    if (id.empty()) return seen;
    for (const auto& window : VisibleNativeWindows()) {
        if (window.id == id) seen.bounds = window.bounds;
    }
    seen.found = true;
    seen.ownerDisabled = !IsWindowEnabled(owner);
    qel::Surface screen = Screenshot();
    const RECT& b = seen.bounds;
    seen.captionPixel = ScreenPixel(screen, POINT{b.left + 4, b.top + 4});
    for (int y = b.top + 30; y < b.bottom - 40; ++y)
        for (int x = b.left + 10; x < b.right - 10; ++x) seen.darkTextPixels += IsDark(ScreenPixel(screen, POINT{x, y}));
    if (ending == Ending::PostQuit) {
        PostThreadMessageA(boxThread, WM_QUIT, 5, 0);
        return seen;
    }
    // OK is the only button, centred 12 pixels above the bottom edge.
    ClickAt(POINT{(b.left + b.right) / 2, b.bottom - 12 - 11});
    return seen;
}

using DesktopMessageBox = DesktopMissionTest;

// "下载完成，请重新进入大厅"
constexpr const char kText[] = "\xCF\xC2\xD4\xD8\xCD\xEA\xB3\xC9\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xBD\xF8\xC8\xEB"
                               "\xB4\xF3\xCC\xFC";

int g_ticks = 0;

TEST_F(DesktopMessageBox, IsAModalWindowThatAClickOnOkEnds) {
    ShowMission();
    BoxSeen seen;
    DWORD self = GetCurrentThreadId();
    std::thread user([&] { seen = PlayTheUser(Window(), Ending::ClickOk, self); });
    // The thread's timers keep firing in the box's modal loop.
    g_ticks = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; });
    int answer = MessageBoxA(Window(), kText, kCaption, MB_OK);
    KillTimer(nullptr, timer);
    user.join();
    ASSERT_TRUE(seen.found) << "no native window for the message box";
    EXPECT_EQ(answer, IDOK);
    EXPECT_GT(g_ticks, 0);
    EXPECT_TRUE(seen.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(Window()));
    EXPECT_EQ(seen.captionPixel, kCaptionBar);
    EXPECT_GT(seen.darkTextPixels, 40) << "no text in the box";
    // The box is gone from the screen.
    EXPECT_TRUE(PumpUntilOr([&] { return RunTool({"xdotool", "search", "--onlyvisible", "--name", kCaption}).output.empty(); },
                            "the answered box stayed on the screen"));
}

// A WM_QUIT ends the box unanswered and stays for the thread's own loop.
TEST_F(DesktopMessageBox, AQuitEndsItUnansweredAndIsPostedAgain) {
    ShowMission();
    BoxSeen seen;
    DWORD self = GetCurrentThreadId();
    std::thread user([&] { seen = PlayTheUser(Window(), Ending::PostQuit, self); });
    int answer = MessageBoxA(Window(), kText, kCaption, MB_OKCANCEL);
    user.join();
    ASSERT_TRUE(seen.found) << "no native window for the message box";
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(IsWindowEnabled(Window()));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_TRUE(PumpUntilOr([&] { return RunTool({"xdotool", "search", "--onlyvisible", "--name", kCaption}).output.empty(); },
                            "the box stayed on the screen"));
}

}  // namespace
}  // namespace qeltest
