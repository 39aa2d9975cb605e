// Nesting: actions inside actions are refused past MAX_NESTING_DEPTH levels with one log line
// and a failed create, whichever composite would go deeper; a composite inside another cannot be
// made deeper afterwards (nor hold itself); and the deepest chain each composite can make is
// started, stepped, stopped, copied, reversed and released on a quarter of the default stack.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInterval.h"

using namespace engine;

namespace {

// The default stack of a thread on Linux is 8 MiB; the deepest chains must fit in a quarter.
constexpr size_t kNestingStack = 2u * 1024u * 1024u;

struct NestingKind {
    const char* name;
    // Wraps `inner` in one more level, or gives null when the composite refuses it.
    std::function<ActionInterval*(ActionInterval* inner, Node* other)> wrap;
    // The log line of a refusal.
    const char* refusal;
};

std::vector<NestingKind> nestingKinds()
{
    return {
        {"Sequence",
         [](ActionInterval* inner, Node*) {
             return Sequence::createWithTwoActions(inner, DelayTime::create(0.5f));
         },
         "Sequence::initWithTwoActions"},
        {"Spawn",
         // A half as long as the other, so that neither is lengthened by a sequence.
         [](ActionInterval* inner, Node*) {
             return Spawn::createWithTwoActions(inner, DelayTime::create(inner->getDuration()));
         },
         "Spawn::initWithTwoActions"},
        {"Repeat", [](ActionInterval* inner, Node*) { return Repeat::create(inner, 1); },
         "Repeat::initWithAction"},
        {"RepeatForever", [](ActionInterval* inner, Node*) { return RepeatForever::create(inner); },
         "RepeatForever::initWithAction"},
        {"EaseSineIn", [](ActionInterval* inner, Node*) { return EaseSineIn::create(inner); },
         "ActionEase::initWithAction"},
        {"EaseIn", [](ActionInterval* inner, Node*) { return EaseIn::create(inner, 2.0f); },
         "ActionEase::initWithAction"},
        {"TargetedAction",
         [](ActionInterval* inner, Node* other) { return TargetedAction::create(other, inner); },
         "TargetedAction::initWithTarget"},
        // Without the clone ReverseTime::create makes at each level.
        {"ReverseTime",
         [](ActionInterval* inner, Node*) -> ActionInterval* {
             auto* reversed = new ReverseTime();
             return autoreleaseOrDelete(reversed, reversed->initWithAction(inner));
         },
         "ReverseTime::initWithAction"},
    };
}

// `body` on a thread of its own with a stack of `bytes`.
void runOnStack(size_t bytes, const std::function<void()>& body)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    auto* call = new std::function<void()>(body);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* run = static_cast<std::function<void()>*>(argument);
                      (*run)();
                      delete run;
                      return nullptr;
                  },
                  call),
              0);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

class ActionNesting : public testing::Test {
protected:
    void SetUp() override
    {
        node = Node::create();
        node->retain();
        other = Node::create();
        other->retain();
    }
    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        node->release();
        other->release();
    }
    Node* node = nullptr;
    Node* other = nullptr;
};

TEST_F(ActionNesting, EachCompositeStopsAtTheCapWithOneLine)
{
    for (const NestingKind& kind : nestingKinds()) {
        SCOPED_TRACE(kind.name);
        ActionInterval* chain = DelayTime::create(1.0f);
        EXPECT_EQ(chain->getNestingDepth(), 1);
        for (int depth = 2; depth <= Action::MAX_NESTING_DEPTH; ++depth) {
            chain = kind.wrap(chain, other);
            ASSERT_NE(chain, nullptr) << "depth " << depth;
        }
        EXPECT_EQ(chain->getNestingDepth(), Action::MAX_NESTING_DEPTH);
        test::LogCapture capture;
        EXPECT_EQ(kind.wrap(chain, other), nullptr);
        EXPECT_EQ(capture.take(), std::string(kind.refusal) + ": the action would nest deeper than " +
                                      std::to_string(Action::MAX_NESTING_DEPTH) + " levels\n");
        // Speed has no duration and sits only on top: it too stays within the cap.
        {
            test::LogCapture speedCapture;
            EXPECT_EQ(Speed::create(chain, 1.0f), nullptr);
            EXPECT_EQ(speedCapture.take(), "Speed::initWithAction: the action would nest deeper than " +
                                               std::to_string(Action::MAX_NESTING_DEPTH) + " levels\n");
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(ActionNesting, ListsFoldWithinTheCap)
{
    // A sequence or spawn of n actions is n levels deep (a spawn's shorter half one more).
    for (const size_t count :
         {size_t(2), size_t(Action::MAX_NESTING_DEPTH), size_t(Action::MAX_NESTING_DEPTH) + 1}) {
        SCOPED_TRACE(count);
        Vector<FiniteTimeAction*> list;
        for (size_t i = 0; i < count; ++i)
            list.pushBack(DelayTime::create(1.0f));
        const bool fits = count <= size_t(Action::MAX_NESTING_DEPTH);
        test::LogCapture capture;
        Sequence* sequence = Sequence::create(list);
        Spawn* spawn = Spawn::create(list);
        EXPECT_EQ(sequence != nullptr, fits);
        EXPECT_EQ(spawn != nullptr, fits);
        EXPECT_EQ(capture.lineCount(), fits ? 0 : 2);
        if (sequence) {
            EXPECT_EQ(sequence->getNestingDepth(), static_cast<int>(count));
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(ActionNesting, AHeldCompositeCannotGrowDeeperNorHoldItself)
{
    auto* shallow = DelayTime::create(1.0f);
    auto* deeper = Sequence::createWithTwoActions(DelayTime::create(1.0f), DelayTime::create(1.0f));
    Repeat* repeat = Repeat::create(shallow, 2);
    RepeatForever* forever = RepeatForever::create(DelayTime::create(1.0f));
    Speed* speed = Speed::create(DelayTime::create(1.0f), 1.0f);
    ASSERT_TRUE(repeat && forever && speed);

    // Unheld, each may take a deeper inner action.
    repeat->setInnerAction(deeper);
    EXPECT_EQ(repeat->getInnerAction(), deeper);
    EXPECT_EQ(repeat->getNestingDepth(), 3);
    forever->setInnerAction(deeper);
    EXPECT_EQ(forever->getNestingDepth(), 3);
    speed->setInnerAction(deeper);
    EXPECT_EQ(speed->getNestingDepth(), 3);

    // None may hold itself or a chain it is part of: that would nest without end.
    {
        test::LogCapture capture;
        repeat->setInnerAction(repeat);
        forever->setInnerAction(forever);
        EXPECT_EQ(capture.take(), "Repeat::setInnerAction: an action cannot hold itself\n"
                                  "RepeatForever::setInnerAction: an action cannot hold itself\n");
        EXPECT_EQ(repeat->getInnerAction(), deeper);
        EXPECT_EQ(forever->getInnerAction(), deeper);
    }
    Sequence* outer = Sequence::createWithTwoActions(repeat, DelayTime::create(1.0f));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->getNestingDepth(), 4);
    {
        test::LogCapture capture;
        repeat->setInnerAction(outer);
        EXPECT_FALSE(repeat->initWithAction(outer, 1));
        EXPECT_FALSE(outer->initWithTwoActions(outer, shallow));
        EXPECT_EQ(capture.take(), "Repeat::setInnerAction: an action inside another cannot nest deeper\n"
                                  "Repeat::initWithAction: an action inside another cannot nest deeper\n"
                                  "Sequence::initWithTwoActions: an action cannot hold itself\n");
        EXPECT_EQ(repeat->getInnerAction(), deeper);
        EXPECT_EQ(outer->getNestingDepth(), 4);
    }

    // Held, it may still take one as deep or shallower; once let go, a deeper one again.
    repeat->setInnerAction(shallow);
    EXPECT_EQ(repeat->getInnerAction(), shallow);
    EXPECT_EQ(repeat->getNestingDepth(), 2);
    repeat->retain();
    ASSERT_TRUE(outer->initWithTwoActions(DelayTime::create(1.0f), DelayTime::create(1.0f)));
    repeat->setInnerAction(deeper);
    EXPECT_EQ(repeat->getInnerAction(), deeper);
    repeat->release();

    // Let go as each kind of composite holding it goes away (in a pool of its own), it takes a
    // deeper inner action again.
    Node* target = Node::create();
    const std::vector<std::pair<const char*, std::function<Action*(FiniteTimeAction*)>>> holders = {
        {"Sequence",
         [](FiniteTimeAction* a) { return Sequence::createWithTwoActions(a, DelayTime::create(1.0f)); }},
        {"Spawn",
         [](FiniteTimeAction* a) { return Spawn::createWithTwoActions(a, DelayTime::create(1.0f)); }},
        {"Repeat", [](FiniteTimeAction* a) { return Repeat::create(a, 2); }},
        {"RepeatForever",
         [](FiniteTimeAction* a) { return RepeatForever::create(static_cast<ActionInterval*>(a)); }},
        {"ReverseTime", [](FiniteTimeAction* a) { return ReverseTime::create(a); }},
        {"TargetedAction", [target](FiniteTimeAction* a) { return TargetedAction::create(target, a); }},
        {"Speed", [](FiniteTimeAction* a) { return Speed::create(static_cast<ActionInterval*>(a), 2.0f); }},
        {"EaseIn", [](FiniteTimeAction* a) { return EaseIn::create(static_cast<ActionInterval*>(a), 2.0f); }},
    };
    Repeat* held = Repeat::create(DelayTime::create(1.0f), 2);
    for (const auto& [name, hold] : holders) {
        SCOPED_TRACE(name);
        held->setInnerAction(DelayTime::create(1.0f));
        {
            AutoreleasePool scoped("holder");
            ASSERT_NE(hold(held), nullptr);
        }
        test::LogCapture capture;
        held->setInnerAction(deeper);
        EXPECT_EQ(capture.take(), "");
        EXPECT_EQ(held->getInnerAction(), deeper);
    }
}

TEST_F(ActionNesting, TheDeepestChainsRunOnAQuarterOfTheDefaultStack)
{
    for (const NestingKind& kind : nestingKinds()) {
        SCOPED_TRACE(kind.name);
        ActionInterval* chain = DelayTime::create(1.0f);
        for (int depth = 2; depth <= Action::MAX_NESTING_DEPTH; ++depth)
            chain = kind.wrap(chain, other);
        ASSERT_NE(chain, nullptr);
        chain->retain();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Node* target = node;
        runOnStack(kNestingStack, [chain, target] {
            // The first frame, then a stop partway, as the action manager would.
            chain->startWithTarget(target);
            chain->step(0.0f);
            chain->step(0.25f);
            chain->stop();
            Action* copy = chain->clone();
            Action* reversed = chain->reverse();
            EXPECT_NE(copy, nullptr);
            if (copy)
                copy->retain();
            if (reversed)
                reversed->retain();
            PoolManager::getInstance()->getCurrentPool()->clear();
            if (copy)
                copy->release();
            if (reversed)
                reversed->release();
            chain->release();
        });
    }
}

} // namespace
