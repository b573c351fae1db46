// The thread library's lock: CThreadLock is a recursive lock, like a Win32 critical section
// (the thread that holds it may take it again and must release it as often). IThreadLock's
// first two slots are Lock and Unlock. CThreadLockHandle holds a lock for its scope; it
// releases on destruction as many times as it acquired. A handle belongs to one thread; the
// lock may be shared by any number of threads and must outlive its handles.
#pragma once

#include <mutex>

#include "win32/types.h"

struct IThreadLock {
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

class QEL_API CThreadLock : public IThreadLock {
public:
    CThreadLock() = default;
    virtual ~CThreadLock() = default;
    CThreadLock(const CThreadLock&) = delete;
    CThreadLock& operator=(const CThreadLock&) = delete;

    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class QEL_API CThreadLockHandle {
public:
    // With bAutoLock true the lock is taken at once.
    explicit CThreadLockHandle(IThreadLock* pIThreadLock, bool bAutoLock = true);
    virtual ~CThreadLockHandle();
    CThreadLockHandle(const CThreadLockHandle&) = delete;
    CThreadLockHandle& operator=(const CThreadLockHandle&) = delete;

    void Lock();
    // Releases one acquisition of this handle; does nothing when it holds none.
    void Unlock();
    int GetLockCount() const { return m_nLockCount; }

private:
    IThreadLock* m_pIThreadLock { nullptr };
    int m_nLockCount { 0 };
};
