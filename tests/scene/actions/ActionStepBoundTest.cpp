// The bound on the work of one step of an action tree: repeats wherever they sit in it run at most
// the bound of repetitions a step, a held tree goes on where it stopped and ends exactly, and a
// speed factor, however large, is kept: the bound alone limits what its steps run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "TestSupport.h"
#include "scene/Node.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionStepBound.h"

using actionstest::ProbeInstant;
using actionstest::ProbeInterval;
using actionstest::takeJournal;
using namespace engine;

namespace {

class StepBound : public actionstest::SteppedActionsTest {};

// A long frame (or a huge time scale or speed) lets one step of an action tree run at most the
// bound of repetitions, counting those of every Repeat in it wherever it sits; the rest run in the
// following steps, and the end state is exact. Each small move is one repetition, so what the
// node moved in a step counts the repetitions the step ran.
TEST_F(StepBound, RepeatsCatchUpAtMostTheBoundPerStepAndEndExactly)
{
    constexpr unsigned int kBound = ActionStepBound::kMaxRepetitions;
    auto moves = [](unsigned int times) {
        return Repeat::create(MoveBy::create(0.001f, Vec2(1.0f, 2.0f)), times);
    };
    const struct {
        const char* name;
        std::function<Action*()> make;
        float endX;
        int steps;
    } cases[] = {
        {"a million small moves", [&] { return moves(1000000); }, 1e6f, 1000},
        {"a repeat of repeats", [&] { return Repeat::create(moves(3000), 400); }, 1.2e6f, 1200},
        {"an endless repeat of a long one", [&] { return RepeatForever::create(moves(2500)); }, 0.0f, 0},
        {"a repeat in a sequence",
         [&] { return Sequence::create(moves(3000), DelayTime::create(1.0f), nullptr); }, 3000.0f, 3},
        {"a repeat after a delay in a sequence",
         [&] { return Sequence::create(DelayTime::create(1.0f), moves(2500), nullptr); }, 2500.0f, 3},
        {"repeats side by side in a spawn", [&] { return Spawn::create(moves(1500), moves(1500), nullptr); },
         3000.0f, 3},
        {"a repeat of sequences of repeats",
         [&] { return Repeat::create(Sequence::create(moves(700), DelayTime::create(0.01f), nullptr), 5); },
         3500.0f, 4},
        {"a repeat in an ease", [&] { return EaseIn::create(moves(2500), 1.0f); }, 2500.0f, 3},
        {"a repeat in a targeted action", [&] { return TargetedAction::create(node, moves(2500)); }, 2500.0f,
         3},
        {"nested repeats under a speed of a thousand",
         [&] {
             return Speed::create(
                 Repeat::create(Sequence::create(moves(3000), DelayTime::create(0.001f), nullptr), 4),
                 1000.0f);
         },
         12000.0f, 12},
        {"nested repeats under a speed of 1e30",
         [&] { return Speed::create(Repeat::create(Sequence::create(moves(3000), nullptr), 4), 1e30f); },
         12000.0f, 12},
        {"a speed of an endless repeat",
         [&] { return Speed::create(RepeatForever::create(moves(2500)), 2.0f); }, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(Vec2::ZERO);
        float x = 0.0f;
        float mostMoved = 0.0f;
        bool diagonal = true;
        int steps = 0;
        std::string told;
        {
            test::LogCapture capture;
            run(c.make());
            step(0.0f);
            // The endless ones are watched over their first eight steps.
            while (running() > 0 && steps < (c.steps > 0 ? 10 * c.steps : 8)) {
                step(1e9f);
                ++steps;
                mostMoved = std::max(mostMoved, node->getPositionX() - x);
                diagonal = diagonal && node->getPositionY() == 2.0f * node->getPositionX();
                x = node->getPositionX();
            }
            told = capture.take();
        }
        // A repetition of an outer repeat takes a share of the bound too.
        EXPECT_LE(mostMoved, static_cast<float>(kBound));
        EXPECT_GE(mostMoved, static_cast<float>(kBound - 5));
        EXPECT_TRUE(diagonal) << "each move ran whole";
        if (c.steps > 0) {
            EXPECT_EQ(steps, c.steps);
            EXPECT_EQ(running(), 0);
            EXPECT_EQ(node->getPositionX(), c.endX);
        } else {
            // A cycle ends on a short step (what is left of its 2,500), the next one begins.
            EXPECT_GT(x, 2.0f * 2500.0f);
            manager->removeAllActionsFromTarget(node);
        }
        // One line for the action.
        const size_t at = told.find("repetitions");
        EXPECT_NE(at, std::string::npos) << told;
        EXPECT_EQ(at, told.rfind("repetitions")) << "one line: " << told;
    }

    // An instant inner action runs at most the bound per step too.
    ProbeInstant* instant = ProbeInstant::create("i");
    run(Repeat::create(instant, 2500));
    std::vector<size_t> counts;
    for (int i = 0; i < 3; ++i) {
        step(0.1f);
        counts.push_back(instant->progress.size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{kBound, 2 * kBound, 2500}));
    EXPECT_EQ(running(), 0);
    takeJournal();
}

// A tree held at the bound goes on where it stopped: what ran before the Repeat is not run again,
// what comes after it waits for its last repetition, and the tree is not done before.
TEST_F(StepBound, AHeldTreeGoesOnWhereItStopped)
{
    ProbeInstant* before = ProbeInstant::create("before");
    ProbeInstant* repeated = ProbeInstant::create("repeated");
    ProbeInterval* after = ProbeInterval::create("after", 1.0f);
    Action* tree = Sequence::create(before, Repeat::create(repeated, 2500), after, nullptr);
    run(Spawn::create(static_cast<FiniteTimeAction*>(tree), DelayTime::create(0.5f), nullptr));
    // The first step, at progress 0, already runs the instant repetitions it can.
    std::vector<std::vector<size_t>> seen;
    for (float dt = 0.0f; running() > 0 && seen.size() < 10; dt = 10.0f) {
        step(dt);
        seen.push_back({before->progress.size(), repeated->progress.size(), after->progress.size()});
    }
    EXPECT_EQ(seen, (std::vector<std::vector<size_t>>{{1, 1000, 0}, {1, 2000, 0}, {1, 2500, 1}}));
    EXPECT_EQ(after->progress, (std::vector<float>{1.0f}));
    EXPECT_EQ(after->stopCount, 1);
    takeJournal();

    // Where the work fits in a step nothing is held: the same tree of 500 ends in its first step.
    ProbeInstant* few = ProbeInstant::create("few");
    run(Sequence::create(Repeat::create(few, 500), ProbeInterval::create("then", 1.0f), nullptr));
    step(0.0f);
    step(10.0f);
    EXPECT_EQ(few->progress.size(), 500u);
    EXPECT_EQ(running(), 0);
    takeJournal();
}

// A speed factor reads back as it was set, however large, and plays at that pace: the work of a
// step is bounded by the repeats it runs, not by the factor. No factor is held or told of.
TEST_F(StepBound, SpeedFactorsAreKeptAndPlayAtTheirPace)
{
    const float factors[] = {1e30f, INFINITY, 1000.5f, 1000.0f, 2.0f, 0.0f, -5.0f};
    for (const float factor : factors) {
        SCOPED_TRACE(factor);
        test::LogCapture capture;
        Speed* made = Speed::create(DelayTime::create(1.0f), factor);
        EXPECT_EQ(made->getSpeed(), factor);
        made->setSpeed(2.0f);
        made->setSpeed(factor);
        EXPECT_EQ(made->getSpeed(), factor);
        EXPECT_EQ(capture.take(), "");
    }
    Speed* nan = Speed::create(DelayTime::create(1.0f), NAN);
    EXPECT_TRUE(std::isnan(nan->getSpeed()));

    // A 2,000 s move under a large factor ends in its first step of one second; under an
    // endless repeat the factor leaves each step at the repeat bound.
    auto moves = [](unsigned int times) {
        return Repeat::create(MoveBy::create(0.001f, Vec2(1.0f, 2.0f)), times);
    };
    const struct {
        const char* name;
        std::function<Action*()> make;
        float x;
        bool done;
    } plays[] = {
        {"a long move at a factor of a billion",
         [] { return Speed::create(MoveBy::create(2000.0f, Vec2(100.0f, 0.0f)), 1e9f); }, 100.0f, true},
        {"a long move at an infinite factor",
         [] { return Speed::create(MoveBy::create(2000.0f, Vec2(100.0f, 0.0f)), INFINITY); }, 100.0f, true},
        {"a long move at a factor of 1,500",
         [] { return Speed::create(MoveBy::create(2000.0f, Vec2(100.0f, 0.0f)), 1500.0f); }, 75.0f, false},
        {"an endless repeat at 1e30",
         [&] { return Speed::create(RepeatForever::create(moves(2500)), 1e30f); },
         static_cast<float>(ActionStepBound::kMaxRepetitions), false},
    };
    for (const auto& play : plays) {
        SCOPED_TRACE(play.name);
        node->setPosition(Vec2::ZERO);
        run(play.make());
        step(0.0f);
        step(1.0f);
        EXPECT_FLOAT_EQ(node->getPositionX(), play.x);
        EXPECT_EQ(running() == 0, play.done);
        manager->removeAllActionsFromTarget(node);
    }
}

} // namespace
