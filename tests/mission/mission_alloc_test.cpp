// An allocation failure at admission, made on demand (failing_allocation.h).
#include <cstring>

#include "../install/failing_allocation.h"
#include "mission_fixture.h"
#include "transfer/DownLoadThread.h"

namespace qeltest {
namespace {
// Held on failure, so that a slot that took it stays busy.
void AdmitHeld(CDownLoadMission& mission) {
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = 1;
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szDownLoadUrl, "http://127.0.0.1:1/game.zip");
    request.wKindID = 9;
    mission.StartDownLoad(0, 0, &request);
}

TEST_F(MissionTest, AWorkerThatCannotBeMadeLeavesTheSlotFreeAndNothingEscapes) {
    MakeWindow();
    FailNextAllocationOf(sizeof(CDownLoadThread));
    EXPECT_NO_THROW(AdmitHeld(*m_pMission));
    EXPECT_FALSE(AllocationFailureArmed()) << "the worker's allocation was not reached";
    EXPECT_FALSE(ControlVisible(10010));
    EXPECT_FALSE(IsWindowVisible(Window()));
    PumpFor(Milliseconds(400));  // no tick reaches a slot without a worker

    // The slot is whole: the next request takes it.
    m_pMission->ShowWindow(SW_SHOW);
    AdmitHeld(*m_pMission);
    EXPECT_TRUE(ControlVisible(10010));
    PumpFor(Milliseconds(400));
    EXPECT_TRUE(ControlVisible(10010));
    m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}
}  // namespace
}  // namespace qeltest
