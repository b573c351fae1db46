/*
 * Counts a handle's own acquisitions so that its destructor releases exactly those; with a null
 * lock the count stays 0 and every call does nothing.
 */
#include "threads/thread_lock.h"

CThreadLockHandle::CThreadLockHandle(IThreadLock* pIThreadLock, bool bAutoLock) : m_pIThreadLock(pIThreadLock) {
    if (bAutoLock) {
        Lock();
    }
}

CThreadLockHandle::~CThreadLockHandle() {
    while (m_nLockCount > 0) {
        Unlock();
    }
}

void CThreadLockHandle::Lock() {
    if (m_pIThreadLock == nullptr) {
        return;
    }
    m_pIThreadLock->Lock();
    // Counted only once the lock is held.
    ++m_nLockCount;
}

void CThreadLockHandle::Unlock() {
    if (m_pIThreadLock == nullptr || m_nLockCount == 0) {
        return;
    }
    --m_nLockCount;
    m_pIThreadLock->Unlock();
}
