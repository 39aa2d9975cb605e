// AsyncTaskPool: three worker queues (file I/O, network, other) that run blocking work off the
// main thread. Tasks of one queue run one at a time in the order queued; each task's completion
// callback is handed back to the main thread through the scheduler and runs during an update.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>

namespace engine {

class Scheduler;

class AsyncTaskPool {
public:
    using TaskCallBack = std::function<void(void*)>;

    enum class TaskType {
        TASK_IO = 0,
        TASK_NETWORK = 1,
        TASK_OTHER = 2,
    };
    static constexpr int kTaskTypeCount = 3;

    // One queue and the worker thread that serves it.
    class ThreadTasks {
    public:
        ThreadTasks() = default;
        // Stops the queue, dropping what is pending, and waits for a running task to finish.
        ~ThreadTasks();
        ThreadTasks(const ThreadTasks&) = delete;
        ThreadTasks& operator=(const ThreadTasks&) = delete;

        // Starts the worker; false (with a log line) when the system refuses a thread.
        bool start(int type);

        // Drops the task and the callback when the queue has been stopped, and answers whether
        // they were queued.
        template <class F> bool enqueue(const TaskCallBack& callback, void* callbackParam, F&& task);

        // Drops every pending task and callback; the worker and a running task carry on.
        void clear();
        // Refuses further tasks, drops the pending ones and lets the worker end after the running
        // task; join() then waits for it.
        void stop();
        void join();

    private:
        struct Pending {
            std::function<void()> task;
            TaskCallBack callback;
            void* callbackParam = nullptr;
        };

        void run();

        std::thread _worker;
        std::queue<Pending> _tasks;
        std::mutex _queueMutex;
        std::condition_variable _condition;
        bool _stop = false;
        int _type = 0;
    };

    // Main thread only. Null when the pool cannot be made (no memory or no threads).
    static AsyncTaskPool* getInstance();
    // Drops every pending task, waits for the running ones (their callbacks are still posted) and
    // frees the pool; a later getInstance builds a fresh one.
    static void destroyInstance();
    // The pool when one exists, else null: unlike getInstance it never makes one (a pool starts
    // three threads).
    static AsyncTaskPool* existingInstance();
    // How many pools getInstance has made in this process, for checks that no caller makes one
    // it does not need.
    static unsigned instancesMade();

    // The scheduler the completions are posted to: the director's, which it sets when it makes
    // or replaces its scheduler and clears before the scheduler dies. Not retained. While none is
    // set, completions are dropped with a log line. Workers read it under a lock, so it may be
    // changed while tasks run.
    static void setMainThreadScheduler(Scheduler* scheduler);

    // A type outside 0..2 is ignored.
    void stopTasks(TaskType type);

    // Queues `task` on the worker of `type`; after it returns, callback(callbackParam) runs on
    // the main thread. A type outside 0..2, or a stopped queue, drops both: the answer says
    // whether they were queued, so that a caller holding something for the callback can let go.
    template <class F>
    bool enqueue(TaskType type, const TaskCallBack& callback, void* callbackParam, F&& task)
    {
        const int index = static_cast<int>(type);
        if (index < 0 || index >= kTaskTypeCount)
            return false;
        return _threadTasks[index].enqueue(callback, callbackParam, std::forward<F>(task));
    }

private:
    AsyncTaskPool() = default;
    ~AsyncTaskPool();
    bool init();

    ThreadTasks _threadTasks[kTaskTypeCount];
};

template <class F>
bool AsyncTaskPool::ThreadTasks::enqueue(const TaskCallBack& callback, void* callbackParam, F&& task)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (_stop)
            return false;
        _tasks.push(Pending{std::function<void()>(std::forward<F>(task)), callback, callbackParam});
    }
    _condition.notify_one();
    return true;
}

} // namespace engine
