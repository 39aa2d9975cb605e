// Work held while its object is busy: when it runs, in what order, and what an item that holds
// more, throws or is dropped does to the rest.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/base/HeldWork.h"

namespace {

using engine::BusyDepth;

// An item is a name and what it does when it runs (after logging its name).
struct Item {
    std::string name;
    std::function<void()> then;
};
using Work = engine::HeldWork<Item>;

struct Fixture {
    std::vector<std::string> log;
    Work work{[this](Item& item) {
        log.push_back(item.name);
        if (item.then)
            item.then();
    }};
};

TEST(HeldWork, HeldItemsRunInOrderAsTheOutermostGuardLeaves)
{
    Fixture f;
    {
        Work::Busy outer(f.work);
        f.work.hold({"a", nullptr});
        {
            Work::Busy inner(f.work);
            EXPECT_EQ(f.work.depth(), 2);
            f.work.hold({"b", nullptr});
        }
        // The inner guard leaving runs nothing while the outer one holds.
        EXPECT_TRUE(f.log.empty());
        EXPECT_TRUE(f.work.busy());
        f.work.hold({"c", nullptr});
    }
    EXPECT_EQ(f.log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(f.work.busy());
    EXPECT_TRUE(f.work.empty());

    // A second busy spell starts empty and runs only what it held.
    {
        Work::Busy again(f.work);
        f.work.hold({"d", nullptr});
    }
    EXPECT_EQ(f.log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(HeldWork, WhatARunningItemHoldsWaitsForTheNextRunUnlessItsOwnGuardLeaves)
{
    struct Case {
        const char* name;
        bool guarded; // the first item holds its follower inside a guard of its own
        std::vector<std::string> afterLeave;
        std::vector<std::string> afterNextRun;
    };
    const Case cases[] = {
        // Held after the run took its items out: it waits for the next run.
        {"held bare", false, {"a", "b"}, {"a", "b", "a2"}},
        // Its own guard is the outermost as it leaves: it runs there, inside the first item,
        // ahead of the rest of the run.
        {"held in a guard", true, {"a", "a2", "b"}, {"a", "a2", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        {
            Work::Busy busy(f.work);
            f.work.hold({"a", [&f, &c] {
                             EXPECT_FALSE(f.work.busy());
                             if (c.guarded) {
                                 Work::Busy own(f.work);
                                 f.work.hold({"a2", nullptr});
                             } else {
                                 f.work.hold({"a2", nullptr});
                             }
                         }});
            f.work.hold({"b", nullptr});
        }
        EXPECT_EQ(f.log, c.afterLeave);
        // The owner asking runs what waits; false once nothing does.
        f.work.runHeld([&f](Item& item) { f.log.push_back(item.name); });
        EXPECT_EQ(f.log, c.afterNextRun);
        EXPECT_FALSE(f.work.runHeld([](Item&) { ADD_FAILURE() << "nothing is held"; }));
    }
}

TEST(HeldWork, WithoutARunnerOnlyTheOwnerRunsWhatIsHeld)
{
    engine::HeldWork<int> work;
    std::vector<int> ran;
    {
        engine::HeldWork<int>::Busy busy(work);
        work.hold(1);
        work.hold(2);
    }
    EXPECT_FALSE(work.empty());
    // The owner's loop that runs until nothing is held, each taken out before it runs: what an
    // item holds runs after the items held before it.
    while (work.runHeld([&](int item) {
        ran.push_back(item);
        if (item == 1)
            work.hold(3);
    })) {
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(HeldWork, AThrowingItemEndsTheRunAndTheRestStayHeldAhead)
{
    Fixture f;
    try {
        Work::Busy busy(f.work);
        f.work.hold({"a", nullptr});
        f.work.hold({"boom", [&f] {
                         f.work.hold({"late", nullptr});
                         throw std::runtime_error("boom");
                     }});
        f.work.hold({"c", nullptr});
        // Left by an exception of its own: the guard runs nothing.
        throw std::runtime_error("left early");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "left early");
    }
    EXPECT_TRUE(f.log.empty());
    EXPECT_FALSE(f.work.busy());

    // The next guard to leave runs them; the one that throws ends the run there.
    EXPECT_THROW({ Work::Busy busy(f.work); }, std::runtime_error);
    EXPECT_EQ(f.log, (std::vector<std::string>{"a", "boom"}));
    EXPECT_FALSE(f.work.busy());

    // What came after the throwing item is held ahead of what it held.
    f.log.clear();
    {
        Work::Busy busy(f.work);
    }
    EXPECT_EQ(f.log, (std::vector<std::string>{"c", "late"}));
}

TEST(HeldWork, DropLetsGoUnrunAndKeepsWhatALetGoItemHolds)
{
    Fixture f;
    struct Holder {
        Work* work = nullptr;
        ~Holder()
        {
            if (work)
                work->hold({"held while dropping", nullptr});
        }
    };
    {
        Work::Busy busy(f.work);
        auto holder = std::make_shared<Holder>();
        holder->work = &f.work;
        f.work.hold({"dropped", [holder] {}});
        holder.reset();
        f.work.drop();
        EXPECT_FALSE(f.work.empty());
    }
    EXPECT_EQ(f.log, (std::vector<std::string>{"held while dropping"}));
}

TEST(BusyDepth, CountsNestedGuards)
{
    BusyDepth depth;
    EXPECT_FALSE(depth.busy());
    {
        BusyDepth::Busy outer(depth);
        {
            BusyDepth::Busy inner(depth);
            EXPECT_EQ(depth.depth(), 2);
        }
        EXPECT_EQ(depth.depth(), 1);
        EXPECT_TRUE(depth.busy());
    }
    EXPECT_FALSE(depth.busy());
}

} // namespace
