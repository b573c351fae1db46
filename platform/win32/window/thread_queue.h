// Internal to the window system: one message queue per thread, with its posted messages,
// messages sent from other threads, the quit flag and the thread's timers. A queue is made
// on the thread's first need and dropped when the thread ends; other threads reach it by
// thread id while it lives. All fields are guarded by the queue's own mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "win32/window_defs.h"

namespace qel::wm {

using Clock = std::chrono::steady_clock;

// A message sent from another thread; the sender waits until done.
struct SentMessage {
    MSG msg{};
    LRESULT result{0};
    bool done{false};
    std::mutex mutex;
    std::condition_variable doneChanged;
};

struct Timer {
    HWND hwnd{nullptr};
    UINT_PTR id{0};
    UINT interval{0};
    TIMERPROC proc{nullptr};
    Clock::time_point due;
};

struct ThreadQueue {
    DWORD threadId{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit{false};
    int quitCode{0};
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId{0x7FFE0000};
    DWORD lastMessageTime{0};
};

// The calling thread's queue, made when missing.
ThreadQueue& CurrentQueue();
// The queue of a live thread, or null.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);
// The queue of the thread that owns hWnd; null for an unknown window. The lock must not be held.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hWnd);
// Puts a message on a queue and wakes its thread.
void Post(ThreadQueue& queue, const MSG& msg, bool atFront = false);
// Handles every message other threads have sent to this thread.
void HandleSentMessages(ThreadQueue& queue);

}  // namespace qel::wm
