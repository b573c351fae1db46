// An allocation failure at admission: the failed allocation is made to raise by a replaced
// operator new, armed for one size on the test's own thread.
#include <cstdlib>
#include <cstring>
#include <new>

#include "mission_fixture.h"
#include "transfer/DownLoadThread.h"

namespace {
thread_local size_t t_failingSize = 0;

void* Allocate(size_t size) {
    if (size != 0 && size == t_failingSize) {
        t_failingSize = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The replacements pair malloc with free; GCC takes the free inside operator delete for a
// mismatch with the operator new it sees inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qeltest {
namespace {
// The next allocation of this many bytes on this thread raises std::bad_alloc.
void FailNextAllocationOf(size_t size) { t_failingSize = size; }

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
    EXPECT_EQ(t_failingSize, 0u) << "the worker's allocation was not reached";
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
