// AsyncTaskPool: the worker loops, the singleton and the hand-off of completions to the main
// thread's scheduler.
#include "foundation/scheduler/AsyncTaskPool.h"

#include <exception>
#include <new>
#include <system_error>

#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"

namespace engine {

namespace {

AsyncTaskPool* s_asyncTaskPoolInstance = nullptr;
unsigned s_asyncTaskPoolsMade = 0;

// The scheduler pointer is read by the workers and written by the main thread, so it has its own
// lock, held across the post: the main thread cannot swap out (and free) a scheduler a worker is
// posting to.
std::mutex s_asyncTaskPoolSchedulerMutex;
Scheduler* s_asyncTaskPoolScheduler = nullptr;

void asyncTaskPoolPostCompletion(int type, AsyncTaskPool::TaskCallBack&& callback, void* callbackParam)
{
    if (!callback)
        return;
    std::lock_guard<std::mutex> lock(s_asyncTaskPoolSchedulerMutex);
    ENGINE_FAIL_IF(!s_asyncTaskPoolScheduler, ,
                   "AsyncTaskPool: no scheduler to run the completion of a task of type %d; dropped", type);
    s_asyncTaskPoolScheduler->performFunctionInMainThread(
        [callback = std::move(callback), callbackParam]() { callback(callbackParam); });
}

} // namespace

// ---- [ThreadTasks] ------------------------------------------------------------------------------

AsyncTaskPool::ThreadTasks::~ThreadTasks()
{
    stop();
    join();
}

bool AsyncTaskPool::ThreadTasks::start(int type)
{
    _type = type;
    try {
        _worker = std::thread(&ThreadTasks::run, this);
    } catch (const std::system_error& error) {
        log("AsyncTaskPool: thread constructor failed for tasks of type %d: %s", type, error.what());
        return false;
    } catch (const std::bad_alloc&) {
        log("AsyncTaskPool: thread constructor failed for tasks of type %d: out of memory", type);
        return false;
    }
    return true;
}

void AsyncTaskPool::ThreadTasks::clear()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    _tasks = std::queue<Pending>();
}

void AsyncTaskPool::ThreadTasks::stop()
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _stop = true;
        _tasks = std::queue<Pending>();
    }
    _condition.notify_all();
}

void AsyncTaskPool::ThreadTasks::join()
{
    if (_worker.joinable())
        _worker.join();
}

void AsyncTaskPool::ThreadTasks::run()
{
    for (;;) {
        Pending pending;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
            if (_stop && _tasks.empty())
                return;
            pending = std::move(_tasks.front());
            _tasks.pop();
        }
        if (pending.task) {
            // An exception must not end the process from a worker; the caller still hears back.
            try {
                pending.task();
            } catch (const std::exception& error) {
                log("AsyncTaskPool: a task of type %d failed: %s", _type, error.what());
            }
        }
        asyncTaskPoolPostCompletion(_type, std::move(pending.callback), pending.callbackParam);
    }
}

// ---- [AsyncTaskPool] ----------------------------------------------------------------------------

AsyncTaskPool* AsyncTaskPool::getInstance()
{
    if (!s_asyncTaskPoolInstance) {
        auto* pool = new (std::nothrow) AsyncTaskPool();
        ++s_asyncTaskPoolsMade;
        if (pool && !pool->init()) {
            delete pool;
            pool = nullptr;
        }
        s_asyncTaskPoolInstance = pool;
    }
    return s_asyncTaskPoolInstance;
}

void AsyncTaskPool::destroyInstance()
{
    delete s_asyncTaskPoolInstance;
    s_asyncTaskPoolInstance = nullptr;
}

AsyncTaskPool* AsyncTaskPool::existingInstance()
{
    return s_asyncTaskPoolInstance;
}

unsigned AsyncTaskPool::instancesMade()
{
    return s_asyncTaskPoolsMade;
}

void AsyncTaskPool::setMainThreadScheduler(Scheduler* scheduler)
{
    std::lock_guard<std::mutex> lock(s_asyncTaskPoolSchedulerMutex);
    s_asyncTaskPoolScheduler = scheduler;
}

bool AsyncTaskPool::init()
{
    for (int type = 0; type < kTaskTypeCount; ++type) {
        if (!_threadTasks[type].start(type))
            return false; // the destructor ends the workers already started
    }
    return true;
}

AsyncTaskPool::~AsyncTaskPool()
{
    // Every queue stops taking work before any is waited for, so no queue starts a pending task
    // while the pool waits for another queue's running one.
    for (int type = kTaskTypeCount - 1; type >= 0; --type)
        _threadTasks[type].stop();
    for (int type = kTaskTypeCount - 1; type >= 0; --type)
        _threadTasks[type].join();
}

void AsyncTaskPool::stopTasks(TaskType type)
{
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kTaskTypeCount)
        return;
    _threadTasks[index].clear();
}

} // namespace engine
