// The thread library's worker thread. A class derives from CServiceThread and overrides the
// hooks; StartThead runs them on a new thread: OnThreadStratEvent once (false skips the run
// hook), then OnThreadRunEvent for as long as it returns true and no stop was asked for, then
// OnThreadConcludeEvent once, and the thread ends. An exception that leaves a hook ends the
// loop as if the hook had returned false.
//
// Stopping is cooperative. StopThread and TerminateThread set the thread's stop token (see
// win32/stop_token.h), which wakes a platform call the thread is blocked in (an internet read
// then raises), so the current hook returns soon; no further run hook starts. TerminateThread
// waits without limit: once it returns the thread is gone and no hook runs. StopThread waits
// at most the given milliseconds. Both are harmless on a thread that has ended, and are for
// the owner's thread, never the worker's own.
//
// Owner's thread: StartThead, StopThread, TerminateThread, IsRuning, WaitForEnd. The owner
// ends the thread before destroying the object (the destructor only stops and joins as a last
// resort, when the derived part is already gone).
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "win32/stop_token.h"
#include "win32/types.h"

// The spellings StartThead, IsRuning and OnThreadStratEvent are the library's own names, which
// callers link against: keep them.
struct IServiceThread {
    virtual bool IsRuning() = 0;
    virtual bool StartThead() = 0;
    virtual bool StopThread(DWORD dwWaitMilliseconds) = 0;
    virtual bool TerminateThread(DWORD dwExitCode) = 0;
};

class QEL_API CServiceThread : public IServiceThread {
public:
    bool IsRuning() override;
    // Starts the thread; false when it is already running or cannot be created.
    bool StartThead() override;
    // Asks the thread to stop and waits up to dwWaitMilliseconds (INFINITE: without limit);
    // true when the thread has ended.
    bool StopThread(DWORD dwWaitMilliseconds) override;
    // Asks the thread to stop and waits until it has ended. dwExitCode is not used: a
    // cooperative stop has no exit code to force.
    bool TerminateThread(DWORD dwExitCode) override;

    // Not part of the interface: waits up to dwMilliseconds for the thread to end by itself
    // (or after a stop); true when it is not running.
    bool WaitForEnd(DWORD dwMilliseconds);

protected:
    CServiceThread();
    virtual ~CServiceThread();
    CServiceThread(const CServiceThread&) = delete;
    CServiceThread& operator=(const CServiceThread&) = delete;

    virtual bool OnThreadStratEvent() { return true; }
    virtual bool OnThreadConcludeEvent() { return true; }
    virtual bool OnThreadRunEvent() = 0;

private:
    void ThreadMain();
    bool RunHook(bool (CServiceThread::*hook)());
    void JoinIfEnded();

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bRunning { false };
    std::thread m_thread;
    qel::StopToken m_stopToken;
};
