// The slots through the window's own buttons, timers and commands: real clicks on each cancel
// button, release by kind id, admission into a freed first slot, OnCancel with nothing
// admitted, and ticks that must change nothing.
#include <pthread.h>

#include <cstring>
#include <filesystem>

#include "mission_fixture.h"
#include "res/resource.h"
#include "support/http_server.h"

namespace qeltest {
namespace {
namespace fs = std::filesystem;

// The server sends 64 KiB of each 1 MiB package and then holds the connection, so a transfer stays
// busy until the test stops it. That makes the temporary file a sign of life: it exists while the
// slot's transfer runs and is gone once the slot was released.
class MissionSlotsTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        for (const char* path : {"/one.zip", "/two.zip", "/three.zip"}) {
            HttpReply reply = HttpReply::Generated(1 << 20);
            reply.stallAfter = 64 << 10;
            m_server.Serve(path, reply);
        }
        MakeWindow();
    }
    void TearDown() override {
        // The transfers are stopped while the server still holds them, so none can finish during
        // the clean-up; after that the held replies may go, and the base destroys the window.
        if (m_pMission) m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        m_server.ReleaseStalls();
        MissionTest::TearDown();
    }
    // A transfer that the server holds mid-body, so that its ".DTM" stays until it is stopped.
    tagDownLoadRequest Admit(const char* name, WORD wKindID, BYTE cbHoldOnFailure = 1) {
        tagDownLoadRequest request{};
        // Held by default, so that a transfer that failed unexpectedly keeps its slot instead of
        // freeing it in the middle of a test.
        request.cbHoldOnFailure = cbHoldOnFailure;
        std::strcpy(request.szTitle, name);
        std::snprintf(request.szPackageFile, sizeof(request.szPackageFile), "%s.zip", name);
        std::strcpy(request.szSavePath, m_dir->path().c_str());
        std::snprintf(request.szDownLoadUrl, sizeof(request.szDownLoadUrl), "%s",
                      m_server.Url(std::string("/") + name + ".zip").c_str());
        request.wKindID = wKindID;
        m_pMission->StartDownLoad(0, 0, &request);
        return request;
    }
    fs::path Temporary(const char* name) const { return m_dir->path() / (std::string(name) + ".zip.DTM"); }
    ::testing::AssertionResult Transferring(const char* name) {
        // The order of the two conditions matters, as file_size throws when the file does not
        // exist. At 65536 bytes the server has reached its stall and the file grows no further.
        return PumpUntil([&] { return fs::exists(Temporary(name)) && fs::file_size(Temporary(name)) >= (64u << 10); });
    }

    HttpServer m_server;
};

// While it lives, no thread of this process can start: the default stack it asks for is
// larger than any address space.
class ThreadsCannotStart {
public:
    ThreadsCannotStart() {
        // Saved first, because the default attributes belong to the whole process and the
        // destructor has to put them back.
        EXPECT_EQ(pthread_getattr_default_np(&m_previous), 0);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        // 2^47 bytes are 128 TiB. Creating a thread with the default attributes then fails for
        // want of a stack, while threads already running are not touched.
        EXPECT_EQ(pthread_attr_setstacksize(&huge, size_t{1} << 47), 0);
        EXPECT_EQ(pthread_setattr_default_np(&huge), 0);
        // The process keeps its own copy of the default, so this object can go at once.
        pthread_attr_destroy(&huge);
    }
    ~ThreadsCannotStart() {
        pthread_setattr_default_np(&m_previous);
        pthread_attr_destroy(&m_previous);
    }

private:
    pthread_attr_t m_previous;
};

// The server would hold a started transfer mid-body: only a worker that never started fails.
TEST_F(MissionSlotsTest, AWorkerThatCannotStartIsAFailedTransferReleasedOrHeld) {
    {
        // The block covers just the two admissions; the default stack is back before the messages
        // are pumped. Kind 1 is not held on failure, kind 2 is.
        ThreadsCannotStart noThreads;
        Admit("one", 1, 0);
        Admit("two", 2);
    }
    ASSERT_TRUE(PumpUntil([&] { return !m_sink.results.empty(); })) << "the unheld slot was never released";
    EXPECT_FALSE(ControlVisible(IDC_CANCEL_1));
    // Time for further ticks: a slot reported twice would add a second 4 to the results.
    PumpFor(Milliseconds(700));
    EXPECT_EQ(m_sink.results, (std::vector<int32_t>{4}));
    EXPECT_TRUE(ControlVisible(IDC_CANCEL_2)) << "the held failure stays on show";
    EXPECT_EQ(SendMessageA(Control(IDC_PROGRESS_2), PBM_GETPOS, 0, 0), 0);
    EXPECT_FALSE(fs::exists(Temporary("one")));
    EXPECT_FALSE(fs::exists(Temporary("two")));
}

TEST_F(MissionSlotsTest, EachCancelButtonClickedStopsItsOwnSlotOnly) {
    // Both orders are tried, so a button that stopped the wrong slot, or both, fails in one of
    // them.
    struct Order {
        int first, second;
        const char* firstName;
        const char* secondName;
    } orders[] = {{IDC_CANCEL_1, IDC_CANCEL_2, "one", "two"}, {IDC_CANCEL_2, IDC_CANCEL_1, "two", "one"}};
    for (const Order& order : orders) {
        // Needed for the second round, since the first ends with the window hidden, and a control
        // in a hidden window counts as not visible.
        m_pMission->ShowWindow(SW_SHOW);
        Admit("one", 1);
        Admit("two", 2);
        ASSERT_TRUE(Transferring("one") && Transferring("two"));
        ASSERT_TRUE(qel::InjectClick(ControlCentre(order.first)));
        ASSERT_TRUE(PumpUntil([&] { return !ControlVisible(order.first); }));
        EXPECT_FALSE(fs::exists(Temporary(order.firstName))) << order.firstName;
        // The cancelled slot's timer goes on firing while the other slot is busy, to no effect.
        PumpFor(Milliseconds(700));
        EXPECT_FALSE(ControlVisible(order.first));
        EXPECT_TRUE(ControlVisible(order.second));
        EXPECT_TRUE(fs::exists(Temporary(order.secondName)));
        EXPECT_TRUE(IsWindowVisible(Window()));

        ASSERT_TRUE(qel::InjectClick(ControlCentre(order.second)));
        // Releasing the last busy slot hides the whole window, so that is what is waited for.
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(Window()); }));
        EXPECT_FALSE(fs::exists(Temporary(order.secondName)));
    }
    // A cancelled transfer is not reported to the sink, neither as finished nor as failed.
    EXPECT_TRUE(m_sink.results.empty());
}

TEST_F(MissionSlotsTest, FinishDownLoadReleasesBySlotKindAndTheSameKindInBothSlotsFreesBoth) {
    tagDownLoadRequest one = Admit("one", 5);
    Admit("two", 6);
    ASSERT_TRUE(Transferring("one") && Transferring("two"));
    // The slot is found by the request's kind id, here 5, so the slot with kind 6 goes on.
    m_pMission->FinishDownLoad(&one);
    EXPECT_FALSE(ControlVisible(IDC_CANCEL_1));
    EXPECT_TRUE(ControlVisible(IDC_CANCEL_2));
    EXPECT_FALSE(fs::exists(Temporary("one")));
    EXPECT_TRUE(fs::exists(Temporary("two")));
    // Frees the second slot too, so that the next part starts with both slots empty.
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);

    m_pMission->ShowWindow(SW_SHOW);
    tagDownLoadRequest same = Admit("one", 7);
    Admit("two", 7);
    ASSERT_TRUE(Transferring("one") && Transferring("two"));
    // Both slots carry kind 7, so a search that stopped at its first match would leave the second
    // one transferring.
    m_pMission->FinishDownLoad(&same);
    EXPECT_FALSE(ControlVisible(IDC_CANCEL_1));
    EXPECT_FALSE(ControlVisible(IDC_CANCEL_2));
    EXPECT_FALSE(fs::exists(Temporary("one")));
    EXPECT_FALSE(fs::exists(Temporary("two")));
    EXPECT_FALSE(IsWindowVisible(Window()));
}

TEST_F(MissionSlotsTest, AFreedFirstSlotTakesTheNextRequestWhileTheSecondIsBusy) {
    Admit("one", 1);
    Admit("two", 2);
    ASSERT_TRUE(Transferring("one") && Transferring("two"));
    // The same command that a click sends, but handled before SendMessage returns, so the first
    // slot is already free when the next request arrives.
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CANCEL_1, BN_CLICKED), 0);
    Admit("three", 3);
    // The first slot's button is back while "two" still transfers, so "three" went into the freed
    // slot.
    EXPECT_TRUE(ControlVisible(IDC_CANCEL_1));
    EXPECT_TRUE(Transferring("three"));
    EXPECT_TRUE(fs::exists(Temporary("two")));
}

TEST_F(MissionSlotsTest, OnCancelWithNothingEverAdmittedHidesTheWindow) {
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_FALSE(IsWindowVisible(Window()));
    PumpFor(Milliseconds(400));  // no timer of either slot fires into a free slot
    EXPECT_FALSE(IsWindowVisible(Window()));
    EXPECT_TRUE(m_sink.results.empty());
}

TEST_F(MissionSlotsTest, TicksOfAFreeSlotOrAnotherTimerChangeNothing) {
    Admit("one", 1);
    ASSERT_TRUE(Transferring("one"));
    // Stops the real ticks of the busy slot, which would overwrite the marker position set next.
    m_pMission->KillTimer(IDT_MISSION_1);
    // 37 and 53 are markers: the stalled transfer stands at 6 percent, so a tick that wrongly
    // updated the first bar would change it.
    SendMessageA(Control(IDC_PROGRESS_1), PBM_SETPOS, 37, 0);
    SendMessageA(Control(IDC_PROGRESS_2), PBM_SETPOS, 53, 0);
    // The second slot's timer while that slot is free, then two ids that belong to neither slot.
    for (WPARAM id : {WPARAM{IDT_MISSION_2}, WPARAM{55}, WPARAM{0}}) m_pMission->SendMessage(WM_TIMER, id, 0);
    EXPECT_EQ(SendMessageA(Control(IDC_PROGRESS_1), PBM_GETPOS, 0, 0), 37);
    EXPECT_EQ(SendMessageA(Control(IDC_PROGRESS_2), PBM_GETPOS, 0, 0), 53);
    EXPECT_FALSE(ControlVisible(IDC_CANCEL_2));
    EXPECT_TRUE(ControlVisible(IDC_CANCEL_1));
    // The busy slot's own timer id does tick it.
    m_pMission->SendMessage(WM_TIMER, IDT_MISSION_1, 0);
    // 65536 * 100 / 1048576 is 6.25, and the bar holds whole percents.
    EXPECT_EQ(SendMessageA(Control(IDC_PROGRESS_1), PBM_GETPOS, 0, 0), 6);  // 64 KiB of 1 MiB
}
}  // namespace
}  // namespace qeltest
