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

// Every wait is bounded by the safety net, so that a broken pool fails the test instead of
// hanging it.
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
    // Waits until the gate is open; `awaited` names that in a failure.
    testing::AssertionResult wait(const std::string& awaited)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_condition.wait_for(lock, std::chrono::duration<double>(test::kSafetyNetSeconds),
                                [this] { return _open; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "awaited " << awaited << " for " << test::kSafetyNetSeconds << " s";
    }

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _open = false;
};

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
    testing::AssertionResult pumpUntil(const std::function<bool()>& done, const std::string& awaited)
    {
        return test::waitUntil(done, awaited, [this] {
            scheduler->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

    ASSERT_TRUE(test::waitUntil([&] { return taskDone.load(); }, "the task"));
    // No update has run: the completion waits, as it does while the director is paused.
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(pumpUntil([&] { return callbacks == 1; }, "the callback"));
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
                    sawOtherQueue = otherQueueRan.wait("the other queue's task");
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

    ASSERT_TRUE(
        pumpUntil([&] { return callbackOrder.size() == kTasks && otherCalledBack; }, "every callback"));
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
    // Each queue, the first and the last included, stops only its own pending work.
    for (const TaskType type : {TaskType::TASK_IO, TaskType::TASK_NETWORK, TaskType::TASK_OTHER}) {
        SCOPED_TRACE(static_cast<int>(type));
        Gate started, release;
        std::atomic<int> pendingRan{0};
        int runningCallbacks = 0, pendingCallbacks = 0, sentinelCallbacks = 0;

        pool->enqueue(
            type, [&](void*) { ++runningCallbacks; }, nullptr,
            [&] {
                started.open();
                release.wait("the release");
            });
        for (int i = 0; i < 3; ++i)
            pool->enqueue(
                type, [&](void*) { ++pendingCallbacks; }, nullptr, [&] { ++pendingRan; });
        ASSERT_TRUE(started.wait("the running task to start"));
        pool->stopTasks(type);
        release.open();

        // The queue keeps serving: a task queued now runs, after anything that could still be left.
        pool->enqueue(
            type, [&](void*) { ++sentinelCallbacks; }, nullptr, [] {});
        ASSERT_TRUE(pumpUntil([&] { return sentinelCallbacks == 1; }, "the sentinel's callback"));
        EXPECT_EQ(runningCallbacks, 1);
        EXPECT_EQ(pendingRan.load(), 0);
        EXPECT_EQ(pendingCallbacks, 0);
    }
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
            releaseIo.wait("the I/O task's release");
            ioFinished = true;
        });
    pool->enqueue(
        TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr, [&] { ++pendingRan; });
    pool->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr,
        [&] {
            startedOther.open();
            releaseOther.wait("the other task's release");
            otherFinished = true;
        });
    pool->enqueue(
        TaskType::TASK_OTHER, [&](void*) { ++callbacks; }, nullptr, [&] { ++pendingRan; });
    ASSERT_TRUE(startedIo.wait("the I/O task to start"));
    ASSERT_TRUE(startedOther.wait("the other task to start"));

    // Lets the running tasks end only once the main thread is inside destroyInstance, where the
    // pool has stopped every queue (the I/O queue, stopped last, takes no more work) before it
    // waits for any; the I/O task ends first, while the pool still waits for the other queue.
    // (A task the I/O queue still took is dropped by the stop, and calls nothing.)
    std::thread opener([&] {
        EXPECT_TRUE(test::waitUntil(
            [&] { return destroying.load() && !pool->enqueue(TaskType::TASK_IO, nullptr, nullptr, [] {}); },
            "every queue to be stopped"));
        releaseIo.open();
        EXPECT_TRUE(test::waitUntil([&] { return ioFinished.load(); }, "the I/O task to end"));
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
    ASSERT_TRUE(pumpUntil([&] { return callbacks == 3; }, "the fresh pool's callback"));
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
        ASSERT_TRUE(pumpUntil([&] { return callbacks == 1; }, "the failed task's callback"));
        EXPECT_EQ(capture.lineCount(), 1);
    }
    {
        AsyncTaskPool::setMainThreadScheduler(nullptr);
        test::LogCapture capture;
        std::atomic<bool> ran{false};
        pool->enqueue(
            TaskType::TASK_IO, [&](void*) { ++callbacks; }, nullptr, [&] { ran = true; });
        ASSERT_TRUE(test::waitUntil([&] { return ran.load(); }, "the task"));
        AsyncTaskPool::destroyInstance(); // waits for the worker's attempt to post
        scheduler->update(0);
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(capture.lineCount(), 1);
    }
}
