#include "threads/thread_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>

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
    bool ThroughSoon() {
        for (int i = 0; i < 10 && !m_bThrough; ++i) {
            std::this_thread::sleep_for(5ms);
        }
        return m_bThrough;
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
        EXPECT_FALSE(contender.ThroughSoon());
        lock.Unlock();
        EXPECT_FALSE(contender.ThroughSoon());
        lock.Unlock();
        EXPECT_TRUE(contender.ThroughSoon());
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
        EXPECT_FALSE(contender->ThroughSoon());
    }
    EXPECT_TRUE(contender->ThroughSoon());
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
    EXPECT_TRUE(contender.ThroughSoon());
}
}  // namespace
