// Injected clicks and keys: hit testing through regions, buttons, focus.
#include <gtest/gtest.h>

#include "recording_window.h"

using namespace qeltest;

namespace {

// Recording windows share one log, so it is emptied before each test. Only top-level windows need
// Keep, because destroying a parent takes its children along.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    void TearDown() override {
        for (HWND w : m_windows) DestroyWindow(w);
    }
    HWND Keep(HWND w) {
        m_windows.push_back(w);
        return w;
    }
    std::vector<HWND> m_windows;
};

TEST_F(InputTest, ClickOnAButtonSendsBnClickedToItsParent) {
    HWND parent = Keep(MakeRecordingWindow(200, 200, 200, 100));
    HWND button = CreateWindowExA(0, "Button", "Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 30, 60, 20, parent,
                                  reinterpret_cast<HMENU>(77), nullptr, nullptr);
    ASSERT_TRUE(qel::InjectClick(qel::ScreenPointOf(button, POINT{5, 5})));
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_COMMAND) == 1; }));
    // Relies on WM_COMMAND being the last message recorded. Its wParam holds the control id in the
    // low word and the notification code in the high word, and lParam holds the button's handle.
    const Recorded& command = Log().back();
    EXPECT_EQ(LOWORD(command.wParam), 77);
    EXPECT_EQ(HIWORD(command.wParam), BN_CLICKED);
    EXPECT_EQ(reinterpret_cast<HWND>(command.lParam), button);
    // Nothing set the focus explicitly: the press gave it to the button.
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(InputTest, PressAndReleaseOutsideTheButtonIsNoClick) {
    HWND parent = Keep(MakeRecordingWindow(200, 200, 200, 100));
    HWND button = CreateWindowExA(0, "Button", "Go", WS_CHILD | WS_VISIBLE, 20, 30, 60, 20, parent,
                                  reinterpret_cast<HMENU>(77), nullptr, nullptr);
    // The press captures the mouse. The release at 150, 80 lies outside the button, which covers
    // 20 to 79 across and 30 to 49 down in the parent.
    ASSERT_TRUE(qel::InjectMouseButton(qel::ScreenPointOf(button, POINT{5, 5}), true));
    ASSERT_TRUE(qel::InjectMouseButton(qel::ScreenPointOf(parent, POINT{150, 80}), false));  // captured: still the button's
    // An absent message cannot be waited for. Once the mark behind the input is handled, a count
    // of zero really means that no click was sent.
    ASSERT_TRUE(PumpPastMark());
    EXPECT_EQ(CountOf(WM_COMMAND), 0u);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The upper window shows only a band; clicks above and below it reach the window beneath.
TEST_F(InputTest, ClickOutsideAWindowRegionFallsThrough) {
    HWND lower = Keep(MakeRecordingWindow(100, 100, 300, 200));
    HWND upper = Keep(MakeRecordingWindow(100, 100, 300, 200));
    // The system owns the region after this call, so it is not deleted here. Right and bottom
    // edges are exclusive: 299, 191 is the last point inside, while y = 195 lies below the band.
    SetWindowRgn(upper, CreateRoundRectRgn(0, 50, 300, 192, 0, 0), TRUE);
    struct Case {
        POINT at;  // window coordinates
        HWND expected;
    };
    for (const Case& c : {Case{{10, 10}, lower}, Case{{10, 60}, upper}, Case{{299, 191}, upper},
                          Case{{10, 195}, lower}}) {
        // The first case raises the lower window. Without this line the second, at 10, 60, would
        // hit that one instead of the band.
        BringWindowToTop(upper);  // a click raises the window it lands in
        POINT screen{100 + c.at.x, 100 + c.at.y};
        EXPECT_EQ(qel::HitTestScreen(screen), c.expected) << c.at.x << "," << c.at.y;
        Log().clear();
        ASSERT_TRUE(qel::InjectClick(screen));
        ASSERT_TRUE(PumpUntil([] { return CountOf(WM_LBUTTONDOWN) == 1; }));
        EXPECT_EQ(Log().back().hwnd, c.expected);
    }
    // Both windows begin at 100, 100, so no window lies under this point.
    EXPECT_EQ(qel::HitTestScreen(POINT{50, 50}), nullptr);
}

// Hover states end with WM_MOUSELEAVE: when the pointer moves onto another window, off every
// window, or leaves the process's windows altogether.
TEST_F(InputTest, ThePointerLeavingAWindowSendsItMouseLeave) {
    HWND first = Keep(MakeRecordingWindow(100, 100, 100, 100));
    HWND second = Keep(MakeRecordingWindow(300, 100, 100, 100));
    // Counts per window, because the log mixes the messages of both. Each comparison adds 0 or 1.
    auto leavesOf = [](HWND w) {
        size_t n = 0;
        for (const Recorded& r : Log()) n += r.message == WM_MOUSELEAVE && r.hwnd == w;
        return n;
    };
    ASSERT_TRUE(qel::InjectMouseMove(POINT{150, 150}));
    // A move within the same window must not count as leaving it. Only the next one, into the
    // second window, may send the message.
    ASSERT_TRUE(qel::InjectMouseMove(POINT{160, 150}));
    ASSERT_TRUE(qel::InjectMouseMove(POINT{350, 150}));
    ASSERT_TRUE(PumpUntil([&] { return leavesOf(first) == 1; }));
    // False means that no window was hit, yet the window the pointer came from must still be told.
    EXPECT_FALSE(qel::InjectMouseMove(POINT{50, 50}));  // the bare desktop
    ASSERT_TRUE(PumpUntil([&] { return leavesOf(second) == 1; }));
    // The pointer has to be over a window again, or the leave that follows would have nobody to
    // notify.
    ASSERT_TRUE(qel::InjectMouseMove(POINT{150, 150}));
    qel::InjectMouseLeave();
    ASSERT_TRUE(PumpUntil([&] { return leavesOf(first) == 2; }));
    qel::InjectMouseLeave();  // nothing under the pointer any more: no second leave
    ASSERT_TRUE(PumpPastMark());
    EXPECT_EQ(leavesOf(first), 2u);
    EXPECT_EQ(leavesOf(second), 1u);
}

TEST_F(InputTest, HiddenAndDisabledChildrenLeaveTheClickToTheirParent) {
    HWND parent = Keep(MakeRecordingWindow(200, 200, 200, 100));
    HWND hidden = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
    HWND disabled = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 60, 0, 50, 50, parent,
                                    nullptr, nullptr, nullptr);
    EXPECT_EQ(qel::HitTestScreen(qel::ScreenPointOf(hidden, POINT{5, 5})), parent);
    EXPECT_EQ(qel::HitTestScreen(qel::ScreenPointOf(disabled, POINT{5, 5})), parent);
    ShowWindow(hidden, SW_SHOW);
    // The same point now hits the child, which shows that only its hidden state let the click
    // through before.
    EXPECT_EQ(qel::HitTestScreen(qel::ScreenPointOf(hidden, POINT{5, 5})), hidden);
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
    HWND parent = Keep(MakeRecordingWindow(200, 200, 200, 100));
    HWND button = CreateWindowExA(0, "Button", "Go", WS_CHILD | WS_VISIBLE, 20, 30, 60, 20, parent,
                                  reinterpret_cast<HMENU>(5), nullptr, nullptr);
    SetFocus(button);
    // Space presses and releases a focused button, so the parent gets a WM_COMMAND without any
    // mouse input.
    ASSERT_TRUE(qel::InjectKey(VK_SPACE));
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_COMMAND) == 1; }));
    EXPECT_EQ(LOWORD(Log().back().wParam), 5);

    SetFocus(parent);
    ASSERT_TRUE(qel::InjectKey('A'));
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_CHAR) == 1; }));
    // The key code of A without Shift is translated to the lower-case character.
    EXPECT_EQ(Log().back().wParam, static_cast<WPARAM>('a'));
    // The log still covers the space key too. The count is 1 because that key went to the button
    // and not to the parent.
    EXPECT_EQ(CountOf(WM_KEYDOWN, parent), 1u);
}

}  // namespace
