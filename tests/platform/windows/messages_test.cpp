// Message queues and timers, driven through the message loop with real timers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "recording_window.h"

using namespace qeltest;
using namespace std::chrono_literals;

namespace {

// Each test gets a fresh window and an empty log, so the counts hold nothing from an earlier test.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        m_hwnd = MakeRecordingWindow(0, 0, 100, 100);
        ASSERT_NE(m_hwnd, nullptr);
    }
    void TearDown() override { DestroyWindow(m_hwnd); }
    HWND m_hwnd{nullptr};
};

TEST_F(MessagesTest, TimerFiresUntilKilled) {
    ASSERT_NE(SetTimer(m_hwnd, 7, 20, nullptr), 0u);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(WM_TIMER) >= 3; }));
    for (const auto& r : Log()) {
        if (r.message == WM_TIMER) {
            EXPECT_EQ(r.wParam, 7u);
        }
    }
    ASSERT_TRUE(KillTimer(m_hwnd, 7));
    // Read after the kill, so any later WM_TIMER would show as a difference.
    size_t fired = CountOf(WM_TIMER);
    PumpFor(100ms);  // five intervals
    EXPECT_EQ(CountOf(WM_TIMER), fired);
    // The id is free by now, and killing a timer that does not exist reports failure.
    EXPECT_FALSE(KillTimer(m_hwnd, 7));
}

// However long the thread is busy, a timer has at most one WM_TIMER waiting.
TEST_F(MessagesTest, BusyThreadGetsOneTimerMessagePerTimer) {
    SetTimer(m_hwnd, 1, 10, nullptr);
    SetTimer(m_hwnd, 2, 10, nullptr);
    std::this_thread::sleep_for(120ms);  // the thread is busy for twelve intervals
    MSG msg;
    std::vector<WPARAM> ids;
    while (PeekMessageA(&msg, m_hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(msg.wParam);
    // One message per elapsed interval would make about twelve for each timer. Two different ids
    // in two messages mean one for each. The loop above has to drain the queue within an interval,
    // or a timer would be due again.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
}

// WM_TIMER comes only when nothing is posted.
TEST_F(MessagesTest, PostedMessagesComeBeforeTimers) {
    ValidateRect(m_hwnd, nullptr);  // no WM_PAINT in between
    SetTimer(m_hwnd, 1, 10, nullptr);
    std::this_thread::sleep_for(30ms);  // the timer is due
    // Posted after the timer became due and still fetched first: the kind of message decides, not
    // its age.
    PostMessageA(m_hwnd, WM_APP, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
}

TEST_F(MessagesTest, SetTimerAgainRestartsWithTheNewInterval) {
    SetTimer(m_hwnd, 5, 5000, nullptr);
    auto start = std::chrono::steady_clock::now();
    // The same window and id replace the timer rather than add one. Had the 5000 ms stayed in
    // force, the bound of 1000 ms below would fail.
    SetTimer(m_hwnd, 5, 30, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(WM_TIMER) == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);

    Log().clear();
    SetTimer(m_hwnd, 5, 80, nullptr);
    std::this_thread::sleep_for(50ms);  // of the 80 ms, without pumping
    auto restarted = std::chrono::steady_clock::now();
    SetTimer(m_hwnd, 5, 80, nullptr);  // the 50 ms already waited no longer count
    ASSERT_TRUE(PumpUntil([&] { return CountOf(WM_TIMER) == 1; }));
    // A timer that kept its first start would fire about 30 ms after the second call. The limit is
    // 75 and not 80 to leave a little room for clock rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - restarted, 75ms);
}

// A destroyed window's messages never reach a procedure, so the queue itself must show that
// its timer is gone: once a timer set after it is due, no WM_TIMER is due but that one.
TEST_F(MessagesTest, DestroyingTheWindowEndsItsTimers) {
    HWND other = MakeRecordingWindow(0, 0, 10, 10);
    // Set before the other timer and with the same interval, so if it survived the window it would
    // be due no later than that one.
    ASSERT_NE(SetTimer(other, 1, 10, nullptr), 0u);
    DestroyWindow(other);
    ASSERT_NE(SetTimer(m_hwnd, 2, 10, nullptr), 0u);
    MSG msg;
    // Looks without removing, so asking does not use up the message, and leaves what it found in
    // msg for the check of the window.
    auto timerDue = [&] { return PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE; };
    ASSERT_TRUE(WaitUntil(timerDue));
    EXPECT_NE(msg.hwnd, other) << "the destroyed window's timer is still due";
    ASSERT_TRUE(KillTimer(m_hwnd, 2));
    EXPECT_FALSE(timerDue()) << "a WM_TIMER of window " << msg.hwnd << " is still due";
}

TEST_F(MessagesTest, MessagesPostedFromAnotherThreadArriveInOrder) {
    constexpr int kCount = 200;
    std::thread poster([hwnd = m_hwnd] {
        // The loop index travels in wParam as a sequence number, which the check below compares
        // with a running count.
        for (int i = 0; i < kCount; ++i) PostMessageA(hwnd, WM_APP + 1, static_cast<WPARAM>(i), 0);
    });
    auto arrived = PumpUntil([&] { return CountOf(WM_APP + 1) == kCount; });
    // Joined before the assertion, because ASSERT_TRUE returns on failure, and destroying a thread
    // that is still joinable ends the process.
    poster.join();
    ASSERT_TRUE(arrived);
    WPARAM expected = 0;
    for (const auto& r : Log()) {
        if (r.message == WM_APP + 1) {
            EXPECT_EQ(r.wParam, expected++);
        }
    }
}

TEST_F(MessagesTest, SendMessageFromAnotherThreadRunsOnTheWindowsThread) {
    std::atomic<LRESULT> answer{0};
    // The sent message is handled while the window's thread takes messages from its queue.
    std::thread sender([&answer, hwnd = m_hwnd] { answer = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0); });
    // The sender may already be waiting, but its message is not handled until this thread pumps,
    // so it finds the new text.
    SetWindowTextA(m_hwnd, "four");
    // 0 stands for no answer yet, which works because the text is not empty and its length cannot
    // be 0.
    auto done = PumpUntil([&] { return answer != 0; });
    sender.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(answer, 4);
}

TEST_F(MessagesTest, QuitComesAfterThePostedMessages) {
    PostMessageA(m_hwnd, WM_APP, 1, 0);
    PostQuitMessage(3);
    // Posted after the quit and still delivered before it, because WM_QUIT is only produced once
    // no posted message is left.
    PostMessageA(m_hwnd, WM_APP, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    // GetMessageA returns 0 for WM_QUIT, which ends an ordinary message loop. The exit code
    // arrives in wParam.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessagesTest, PostingToAGoneWindowFails) {
    HWND other = MakeRecordingWindow(0, 0, 10, 10);
    DestroyWindow(other);
    EXPECT_FALSE(IsWindow(other));
    EXPECT_FALSE(PostMessageA(other, WM_APP, 0, 0));
    // Read directly after the failed post, since a later call could overwrite the thread's last
    // error.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessagesTest, ShowWindowStatesAndMinimisedCountsAsVisible) {
    HWND w = MakeRecordingWindow(0, 0, 10, 10, WS_POPUP);
    EXPECT_FALSE(IsWindowVisible(w));
    // The result is the earlier visibility and not success: false here, because the window was
    // hidden, and true for the second SW_SHOW below.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(w));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));  // stays minimised
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(w));
    ShowWindow(w, SW_SHOWDEFAULT);
    EXPECT_TRUE(IsWindowVisible(w));
    DestroyWindow(w);
}

TEST_F(MessagesTest, TreeAndEnumeration) {
    HWND child = CreateWindowExA(0, "Button", "ok", WS_CHILD | WS_VISIBLE, 1, 2, 30, 20, m_hwnd,
                                 reinterpret_cast<HMENU>(42), nullptr, nullptr);
    // For a popup the parent argument names its owner. It stays a top-level window and does not
    // become a child.
    HWND owned = CreateWindowExA(0, RecordingClass(), "", WS_POPUP, 0, 0, 10, 10, m_hwnd, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(child), m_hwnd);
    EXPECT_EQ(GetParent(owned), m_hwnd);  // the owner of a popup
    EXPECT_EQ(GetWindow(owned, GW_OWNER), m_hwnd);
    EXPECT_EQ(GetDlgItem(m_hwnd, 42), child);
    EXPECT_EQ(GetWindow(m_hwnd, GW_CHILD), child);
    EXPECT_TRUE(IsChild(m_hwnd, child));
    std::vector<HWND> tops;
    // A lambda without captures converts to the callback type, so the vector has to travel through
    // the LPARAM. TRUE continues the enumeration.
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&tops));
    EXPECT_NE(std::find(tops.begin(), tops.end(), m_hwnd), tops.end());
    EXPECT_NE(std::find(tops.begin(), tops.end(), owned), tops.end());
    // Only top-level windows are listed: the owned popup is among them, the child is not.
    EXPECT_EQ(std::find(tops.begin(), tops.end(), child), tops.end());
    DestroyWindow(m_hwnd);  // takes its child and the window it owns along
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    // TearDown destroys whatever m_hwnd holds, so the handle that is already gone must not stay in
    // it.
    m_hwnd = nullptr;
}

}  // namespace
