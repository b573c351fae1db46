// Per-thread queues: made on first need, registered by thread id, dropped at thread exit
// (senders still waiting then get 0).
#include "thread_queue.h"

#include <unordered_map>

#include "win32/handle_table.h"
#include "win32/time.h"
#include "window_state.h"

namespace qel::wm {
namespace {

using QueueRegistry = HandleTable<DWORD, std::shared_ptr<ThreadQueue>>;

QueueRegistry& Registry() { static QueueRegistry& registry = QueueRegistry::Leaked(); return registry; }

void ReleaseSenders(ThreadQueue& queue) {
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lock(queue.mutex);
        pending.swap(queue.sent);
    }
    for (auto& sent : pending) {
        std::lock_guard lock(sent->mutex);
        sent->done = true;
        sent->doneChanged.notify_all();
    }
}

// Set once the thread's queue has been dropped. exit() on the main thread destroys its
// thread-local objects before the exit handlers run, and those may still destroy windows.
thread_local bool t_queueDropped = false;

// Owns the thread's queue and drops it from the registry when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        t_queueDropped = true;
        if (!queue) return;
        Registry().Erase(queue->threadId);
        ReleaseSenders(*queue);
    }
};

thread_local QueueHolder t_holder;

}  // namespace

ThreadQueue& CurrentQueue() {
    if (t_queueDropped) {
        // After the drop: a queue that nobody finds, left to the end of the thread.
        thread_local ThreadQueue* t_lateQueue = nullptr;
        if (!t_lateQueue) {
            t_lateQueue = new ThreadQueue();
            t_lateQueue->threadId = CurrentThreadId();
        }
        return *t_lateQueue;
    }
    if (!t_holder.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = CurrentThreadId();
        Registry().Set(queue->threadId, queue);
        t_holder.queue = std::move(queue);
    }
    return *t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
    if (threadId == CurrentThreadId()) {
        if (t_queueDropped) return nullptr;
        CurrentQueue();
        return t_holder.queue;
    }
    return Registry().Lookup(threadId, [](const auto& queue) { return queue; });
}

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hWnd) {
    DWORD threadId = 0;
    {
        auto lock = Lock();
        Window* window = Find(hWnd);
        if (!window) return nullptr;
        threadId = window->threadId;
    }
    return QueueOf(threadId);
}

void Post(ThreadQueue& queue, const MSG& msg, bool atFront) {
    std::lock_guard lock(queue.mutex);
    if (atFront) {
        queue.posted.push_front(msg);
    } else {
        queue.posted.push_back(msg);
    }
    queue.changed.notify_all();
}

void HandleSentMessages(ThreadQueue& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty()) return;
            sent = queue.sent.front();
            queue.sent.pop_front();
        }
        LRESULT result = CallProc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
        std::lock_guard lock(sent->mutex);
        sent->result = result;
        sent->done = true;
        sent->doneChanged.notify_all();
    }
}

void ForgetWindowInQueue(HWND hWnd, DWORD threadId) {
    auto queue = QueueOf(threadId);
    if (!queue) return;
    std::lock_guard lock(queue->mutex);
    std::erase_if(queue->posted, [hWnd](const MSG& m) { return m.hwnd == hWnd; });
    std::erase_if(queue->timers, [hWnd](const Timer& t) { return t.hwnd == hWnd; });
}

}  // namespace qel::wm
