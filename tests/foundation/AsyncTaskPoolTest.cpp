// Async task pool: ordering within and across queues, completions on the main thread through the
// scheduler, stopping and destroying queues with work pending, and failures that must not crash.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "foundation/scheduler/AsyncTaskPool.h"
#include "foundation/scheduler/Scheduler.h"

using namespace engine;
using TaskType = AsyncTaskPool::TaskType;

namespace {

// Bounds every wait so a broken pool fails the test instead of hanging it.
constexpr auto kHangGuard = std::chrono::seconds(20);

class Gate {
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _open = true;
        }
        _condition.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _condition.wait_for(lock, kHangGuard, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _open = false;
};

bool waitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class AsyncTaskPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler = new Scheduler();
        AsyncTaskPool::setMainThreadScheduler(scheduler);
        pool = AsyncTaskPool::getInstance();
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override
    {
        AsyncTaskPool::destroyInstance();
        AsyncTaskPool::setMainThreadScheduler(nullptr);
        scheduler->release();
    }

    // Runs scheduler updates, as the director's frames would, until `done` holds.
    bool pumpUntil(const std::function<bool()>& done)
    {
        return waitFor([&] {
            scheduler->update(1.0f / 60.0f);
            return done();
        });
    }

    Scheduler* scheduler = nullptr;
    AsyncTaskPool* pool = nullptr;
};

} // namespace

TEST_F(AsyncTaskPoolTest, CallbackRunsOnTheMainThreadAfterItsTaskDuringAnUpdate)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> taskDone{false};
    std::thread::id taskThread, callbackThread;
    int value = 42;
    void* receivedParam = nullptr;
    bool taskWasDoneAtCallback = false;
    int callbacks = 0;

    pool->enqueue(
        TaskType::TASK_IO,
        [&](void* param) {
            callbackThread = std::this_thread::get_id();
            receivedParam = param;
            taskWasDoneAtCallback = taskDone.load();
            ++callbacks;
        },
        &value,
        [&] {
            taskThread = std::this_thread::get_id();
            taskDone = true;
        });

    ASSERT_TRUE(waitFor([&] { return taskDone.load(); }));
    // No update has run: the completion waits, as it does while the director is paused.
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(pumpUntil([&] { return callbacks == 1; }));
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_NE(taskThread, mainThread);
    EXPECT_EQ(receivedParam, &value);
    EXPECT_TRUE(taskWasDoneAtCallback);
}

TEST_F(AsyncTaskPoolTest, OneQueueRunsInOrderOneAtATimeWhileQueuesRunInParallel)
{
    constexpr int kTasks = 20;
    Gate otherQueueRan;
    std::atomic<bool> sawOtherQueue{false};
    std::mutex orderMutex;
    std::vector<int> taskOrder;
    std::vector<int> callbackOrder;
    std::atomic<int> active{0}, maxActive{0};

    for (int i = 0; i < kTasks; ++i) {
        pool->enqueue(
            TaskType::TASK_IO, [&callbackOrder, i](void*) { callbackOrder.push_back(i); }, nullptr,
            [&, i] {
                int now = ++active;
                if (now > maxActive)
                    maxActive = now;
                // The first task can only finish if the other queue runs beside it.
                if (i == 0)
                    sawOtherQueue = otherQueueRan.wait();
                {
                    std::lock_guard<std::mutex> lock(orderMutex);
                    taskOrder.push_back(i);
                }
                --active;
            });
    }
    bool otherCalledBack = false;
    pool->enqueue(
        TaskType::TASK_OTHER, [&](void*) { otherCalledBack = true; }, nullptr, [&] { otherQueueRan.open(); });

    ASSERT_TRUE(pumpUntil([&] { return callbackOrder.size() == kTasks && otherCalledBack; }));
    EXPECT_TRUE(sawOtherQueue.load());
    EXPECT_EQ(maxActive.load(), 1);
    std::vector<int> expected;
    for (int i = 0; i < kTasks; ++i)
        expected.push_back(i);
    std::lock_guard<std::mutex> lock(orderMutex);
    EXPECT_EQ(taskOrder, expected);
    EXPECT_EQ(callbackOrder, expected);
}

TEST_F(AsyncTaskPoolTest, StopTasksDropsPendingWorkButTheRunningTaskCallsBack)
{
    Gate started, release;
    std::atomic<int> pendingRan{0};
    int runningCallbacks = 0, pendingCallbacks = 0, sentinelCallbacks = 0;

    pool->enqueue(
        TaskType::TASK_NETWORK, [&](void*) { ++runningCallbacks; }, nullptr,
        [&] {
            started.open();
            release.wait();
        });
    for (int i = 0; i < 3; ++i)
        pool->enqueue(
            TaskType::TASK_NETWORK, [&](void*) { ++pendingCallbacks; }, nullptr, [&] { ++pendingRan; });
    ASSERT_TRUE(started.wait());
    pool->stopTasks(TaskType::TASK_NETWORK);
    release.open();

    // The queue keeps serving: a task queued now runs, after anything that could still be left.
    pool->enqueue(
        TaskType::TASK_NETWORK, [&](void*) { ++sentinelCallbacks; }, nullptr, [] {});
    ASSERT_TRUE(pumpUntil([&] { return sentinelCallbacks == 1; }));
    EXPECT_EQ(runningCallbacks, 1);
    EXPECT_EQ(pendingRan.load(), 0);
    EXPECT_EQ(pendingCallbacks, 0);
}

TEST_F(AsyncTaskPoolTest, DestroyInstanceWaitsForRunningTasksAndDropsPendingOnes)
{
    Gate startedIo, startedOther, releaseIo, releaseOther;
    std::atomic<bool> destroying{false};
    std::atomic<bool> ioFinished{false}, otherFinished{false};
    std::atomic<int> pendingRan{0};
    int callbacks = 0;

    pool->enqueue(
        TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr,
        [&] {
            startedIo.open();
            releaseIo.wait();
            ioFinished = true;
        });
    pool->enqueue(
        TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr, [&] { ++pendingRan; });
    pool->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr,
        [&] {
            startedOther.open();
            releaseOther.wait();
            otherFinished = true;
        });
    pool->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr, [&] { ++pendingRan; });
    ASSERT_TRUE(startedIo.wait());
    ASSERT_TRUE(startedOther.wait());

    // Lets the running tasks end only once the main thread is inside destroyInstance; the I/O
    // task ends first, while the pool still waits for the other queue.
    std::thread opener([&] {
        waitFor([&] { return destroying.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        releaseIo.open();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        releaseOther.open();
    });
    destroying = true;
    AsyncTaskPool::destroyInstance();
    opener.join();

    EXPECT_TRUE(ioFinished.load());
    EXPECT_TRUE(otherFinished.load());
    EXPECT_EQ(pendingRan.load(), 0);
    // Both completions were posted before the workers ended.
    EXPECT_EQ(callbacks, 0);
    scheduler->update(0);
    EXPECT_EQ(callbacks, 2);

    // A fresh pool with new workers.
    pool = AsyncTaskPool::getInstance();
    ASSERT_NE(pool, nullptr);
    pool->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr, [] {});
    ASSERT_TRUE(pumpUntil([&] { return callbacks == 3; }));
}

TEST_F(AsyncTaskPoolTest, WorkForAStoppedQueueOrAnUnknownTypeIsDroppedSilently)
{
    std::atomic<int> ran{0};
    int callbacks = 0;
    {
        AsyncTaskPool::ThreadTasks queue;
        ASSERT_TRUE(queue.start(0));
        queue.stop();
        queue.enqueue([&](void*) { ++callbacks; }, nullptr, [&] { ++ran; });
        queue.join();
    }
    test::LogCapture capture;
    pool->enqueue(
        static_cast<TaskType>(7), [&](void*) { ++callbacks; }, nullptr, [&] { ++ran; });
    pool->enqueue(
        static_cast<TaskType>(-1), [&](void*) { ++callbacks; }, nullptr, [&] { ++ran; });
    pool->stopTasks(static_cast<TaskType>(3));
    AsyncTaskPool::destroyInstance();
    scheduler->update(0);
    EXPECT_EQ(capture.lineCount(), 0);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(AsyncTaskPoolTest, FailingTasksAndAMissingSchedulerDoNotCrash)
{
    int callbacks = 0;
    {
        test::LogCapture capture;
        pool->enqueue(
            TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr,
            [] { throw std::runtime_error("disk gone"); });
        ASSERT_TRUE(pumpUntil([&] { return callbacks == 1; }));
        EXPECT_EQ(capture.lineCount(), 1);
    }
    {
        AsyncTaskPool::setMainThreadScheduler(nullptr);
        test::LogCapture capture;
        std::atomic<bool> ran{false};
        pool->enqueue(
            TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr, [&] { ran = true; });
        ASSERT_TRUE(waitFor([&] { return ran.load(); }));
        AsyncTaskPool::destroyInstance(); // waits for the worker's attempt to post
        scheduler->update(0);
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(capture.lineCount(), 1);
    }
}
