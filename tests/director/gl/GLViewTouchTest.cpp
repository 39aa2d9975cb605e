// The GL view's touch table: slots and engine ids, the 15-touch limit, unknown and odd platform
// ids, non-finite positions, and the lifetime of ended touches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "GLTestFixture.h"
#include "TouchRecorder.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "platform/linux/GLViewImpl.h"

namespace {

using Code = engine::EventTouch::EventCode;

// Calls the shared GL view's touch handlers directly with parallel arrays of ids and coordinates,
// then checks what a recorder was sent: engine ids, event codes, positions and forces. The small
// helpers funnel into one dispatcher that picks the handler from the event code. The slot table
// lives in the view and not in the test, so the tests end or cancel what they begin; a finger left
// down would hold its slot and shift the ids that later begins receive.
class GLViewTouchTest : public test::GLTestFixture {
protected:
    void begin(std::vector<int32_t> ids, float x = 10, float y = 20) { call(Code::BEGAN, ids, x, y); }
    void move(std::vector<int32_t> ids, float x = 11, float y = 21) { call(Code::MOVED, ids, x, y); }
    void end(std::vector<int32_t> ids, float x = 12, float y = 22) { call(Code::ENDED, ids, x, y); }
    void cancel(std::vector<int32_t> ids) { call(Code::CANCELLED, ids, 0, 0); }

    // All ids in one call share a single position, so tests tell touches apart by id and not by
    // place. Moves go out without force arrays, leaving those arguments at their defaults.
    void call(Code code, const std::vector<int32_t>& ids, float x, float y)
    {
        const std::vector<float> xs(ids.size(), x);
        const std::vector<float> ys(ids.size(), y);
        const int n = static_cast<int>(ids.size());
        engine::GLViewImpl* view = test::glView();
        switch (code) {
        case Code::BEGAN:
            view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data());
            break;
        case Code::MOVED:
            view->handleTouchesMove(n, ids.data(), xs.data(), ys.data());
            break;
        case Code::ENDED:
            view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data());
            break;
        case Code::CANCELLED:
            view->handleTouchesCancel(n, ids.data(), xs.data(), ys.data());
            break;
        }
    }

    // Keeps the order of the records, so comparing the result checks the order of delivery as well
    // as the ids.
    static std::vector<int> engineIds(const std::vector<gltest::TouchRecord>& records)
    {
        std::vector<int> ids;
        for (const gltest::TouchRecord& r : records)
            ids.push_back(r.id);
        return ids;
    }
};

TEST_F(GLViewTouchTest, TheLowestFreeSlotIsTheEngineId)
{
    gltest::TouchRecorder recorder;
    begin({1001, 1002});
    EXPECT_EQ(engineIds(recorder.take()), (std::vector<int>{0, 1}));

    // Ending 1001 frees slot 0 while 1002 still holds slot 1, so 1003 gets 0 and not 2. The two
    // zeros expected below are the end of 1001 and the begin of 1003.
    end({1001});
    begin({1003});
    EXPECT_EQ(engineIds(recorder.take()), (std::vector<int>{0, 0}));

    // Both touches move together and end in one event.
    move({1002, 1003});
    // 1003 sits in slot 0 and 1002 in slot 1, so the ended records carry ids 0 and 1 although 1002
    // went down first.
    end({1003, 1002});
    // Copied instead of taken, because take() also resets the event count that the next line
    // reads.
    const auto records = recorder.touches;
    EXPECT_EQ(recorder.events, 2);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].code, Code::MOVED);
    EXPECT_EQ(records[2].code, Code::ENDED);
    EXPECT_EQ(records[2].id, 0);
    EXPECT_EQ(records[3].id, 1);
}

TEST_F(GLViewTouchTest, TouchesBeyondFifteenAreNeverTracked)
{
    gltest::TouchRecorder recorder;
    std::vector<int32_t> sixteen;
    for (int32_t i = 0; i < 16; ++i)
        sixteen.push_back(500 + i);
    // Ids 500 to 514 fill slots 0 to 14 in this one call; 515 finds no slot left, yet the other
    // fifteen are still delivered.
    begin(sixteen);
    std::vector<int> expected;
    for (int i = 0; i < 15; ++i)
        expected.push_back(i);
    EXPECT_EQ(engineIds(recorder.take()), expected);

    // The dropped finger's moves and end are skipped; nothing known, nothing dispatched.
    move({515});
    end({515});
    EXPECT_EQ(recorder.events, 0);

    // Cancelling all sixteen reports only the fifteen that were tracked, and frees their slots.
    cancel(sixteen);
    EXPECT_EQ(recorder.take().size(), 15u);
}

TEST_F(GLViewTouchTest, RepeatedAndUnknownIdsDispatchNothing)
{
    gltest::TouchRecorder recorder;
    begin({42});
    recorder.take();

    // 42 is still down, so beginning it again must neither take a second slot nor send an event.
    begin({42});
    move({7, 8});
    end({9});
    cancel({10});
    EXPECT_EQ(recorder.events, 0);

    // Odd calls are harmless too.
    const int32_t id = 42;
    const float x = 1;
    // A negative count, a null id array and a null x array each have to be turned away before
    // anything is read or dispatched.
    test::glView()->handleTouchesBegin(-3, &id, &x, &x);
    test::glView()->handleTouchesEnd(1, nullptr, &x, &x);
    test::glView()->handleTouchesMove(1, &id, nullptr, &x);
    EXPECT_EQ(recorder.events, 0);

    // One event here shows that 42 stayed tracked through the repeated begin and the refused
    // calls.
    end({42});
    EXPECT_EQ(recorder.events, 1);
}

TEST_F(GLViewTouchTest, AnyPlatformIdWorks)
{
    gltest::TouchRecorder recorder;
    // With -1, 0 and both extremes in use as ids, no platform id value can double as a mark for a
    // free slot.
    const std::vector<int32_t> odd = {std::numeric_limits<int32_t>::min(), -1, 0,
                                      std::numeric_limits<int32_t>::max()};
    begin(odd);
    move(odd);
    end(odd);
    const auto records = recorder.take();
    // Four ids through three phases give twelve records in groups of four: index 3 is the last
    // begin and index 11 the last end, both for the largest id in slot 3.
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records[3].id, 3);
    EXPECT_EQ(records[11].code, Code::ENDED);
    EXPECT_EQ(records[11].id, 3);
}

TEST_F(GLViewTouchTest, NonFinitePositionsNeitherCrashNorStick)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    gltest::TouchRecorder recorder;
    begin({1}, nan, inf);
    move({1}, -inf, nan);
    end({1}, nan, nan);
    ASSERT_EQ(recorder.touches.size(), 3u);
    // The position arrives unfiltered. NaN never equals itself, so isnan() is needed where an
    // equality check would fail.
    EXPECT_TRUE(std::isnan(recorder.touches[0].inView.x));
    recorder.take();

    // Every slot is free again.
    std::vector<int32_t> fifteen;
    for (int32_t i = 0; i < 15; ++i)
        fifteen.push_back(900 + i);
    // If touch 1 had kept its slot, only fourteen of these would be delivered.
    begin(fifteen);
    EXPECT_EQ(recorder.take().size(), 15u);
    end(fifteen);
}

TEST_F(GLViewTouchTest, ForcesArriveWithMovesOnly)
{
    gltest::TouchRecorder recorder;
    const int32_t id = 3;
    const float x = 5, y = 6, force = 0.75f, maxForce = 6.5f;
    test::glView()->handleTouchesBegin(1, &id, &x, &y);
    test::glView()->handleTouchesMove(1, &id, &x, &y, &force, &maxForce);
    test::glView()->handleTouchesMove(1, &id, &x, &y);
    test::glView()->handleTouchesEnd(1, &id, &x, &y);
    const auto records = recorder.take();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].force, 0.75f);
    EXPECT_EQ(records[1].maxForce, 6.5f);
    // The second move passes no force arrays and reads 0, so the 0.75 of the move before it is not
    // carried over.
    EXPECT_EQ(records[2].force, 0.0f);
    EXPECT_EQ(records[3].maxForce, 0.0f);
}

TEST_F(GLViewTouchTest, AnEndedTouchLivesOnlyWhereAListenerKeptIt)
{
    // Counted before the listener exists, so the listener must be gone again before the totals at
    // the end can match.
    const long before = engine::Ref::liveObjectCount();
    engine::Touch* kept = nullptr;
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesEnded = [&kept](const std::vector<engine::Touch*>& touches, engine::Event*) {
        kept = touches.front();
        kept->retain();
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    begin({1, 2});
    end({1, 2});
    ASSERT_NE(kept, nullptr);
    // One touch kept by the listener; the other is gone already.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    director()->getEventDispatcher()->removeEventListener(listener);
    // Objects waiting in the autorelease pool still count as live, so the pool is emptied before
    // counting; what remains is the one kept touch.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 1);
    kept->release();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

} // namespace
