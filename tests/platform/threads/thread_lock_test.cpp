#include "threads/thread_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>

#include "support/wait.h"

namespace {
using namespace std::chrono_literals;

// Starts a thread that takes and releases the lock; reports whether it got through within
// 50 ms, and joins it (it gets through at the latest when the caller releases the lock).
class CContender {
public:
    explicit CContender(IThreadLock& lock)
        : m_thread([&lock, this] {
              CThreadLockHandle handle(&lock, true);
              m_bThrough = true;
          }) {}
    ~CContender() { m_thread.join(); }
    // Whether the contender gets the lock (it may wait as long as the watchdog allows).
    ::testing::AssertionResult GetsThrough() { return qeltest::WaitUntil([this] { return m_bThrough.load(); }); }
    // Whether the contender is still kept out after a while.
    bool KeptOut() {
        std::this_thread::sleep_for(50ms);
        return !m_bThrough;
    }

private:
    std::atomic<bool> m_bThrough { false };
    std::thread m_thread;
};

TEST(ThreadLock, IsRecursiveForItsHolderAndExcludesOthers) {
    CThreadLock lock;
    lock.Lock();
    lock.Lock();
    {
        CContender contender(lock);
        EXPECT_TRUE(contender.KeptOut());
        lock.Unlock();
        EXPECT_TRUE(contender.KeptOut());
        lock.Unlock();
        EXPECT_TRUE(contender.GetsThrough());
    }
}

TEST(ThreadLockHandle, ReleasesEveryAcquisitionAtTheEndOfItsScope) {
    CThreadLock lock;
    std::unique_ptr<CContender> contender;
    {
        CThreadLockHandle handle(&lock, true);
        handle.Lock();
        EXPECT_EQ(handle.GetLockCount(), 2);
        contender = std::make_unique<CContender>(lock);
        EXPECT_TRUE(contender->KeptOut());
    }
    EXPECT_TRUE(contender->GetsThrough());
}

TEST(ThreadLockHandle, WithoutAutoLockHoldsNothingAndAnExtraUnlockIsHarmless) {
    CThreadLock lock;
    CThreadLockHandle idle(&lock, false);
    EXPECT_EQ(idle.GetLockCount(), 0);
    idle.Unlock();
    CThreadLockHandle held(&lock, true);
    held.Unlock();
    held.Unlock();
    EXPECT_EQ(held.GetLockCount(), 0);
    CContender contender(lock);
    EXPECT_TRUE(contender.GetsThrough());
}
}  // namespace
