// Sequences played by the animation manager over stepped frames: delays and tweens before the
// first keyframe, eased and instant segments, visibility switches at their time, properties
// reset by the next sequence, chained sequences with the delegate told after the chain starts,
// callback keyframes on the owner or as script call functions, sound tracks, the messages for
// what cannot be played, and a manager and its root going in either order.
#include <gtest/gtest.h>

#include "CCBTestSupport.h"
#include "ccb/CCBAnimationManager.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

#include <string>
#include <vector>

using builder::CCBAnimationManager;
using builder::CCBKeyframe;
using builder::CCBSequence;
using builder::CCBSequenceProperty;
using engine::Value;

namespace {

// One keyframe in short form, so that a whole track can be written as a braced list of time,
// easing and value.
struct Key {
    float time;
    int easing;
    Value value;
};

// Builds an autoreleased track, so it must be put into a container or retained before the pool is
// cleared. Keys are added in the order given and are not sorted here; callers list them by rising
// time.
CCBSequenceProperty* track(const char* name, std::initializer_list<Key> keys)
{
    CCBSequenceProperty* property = CCBSequenceProperty::create();
    property->setName(name);
    for (const Key& key : keys) {
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(key.time);
        keyframe->setEasingType(key.easing);
        // The option is the same for all keys. For easings 2 and 3 it acts as the exponent, as the
        // numbers of the easing test show.
        keyframe->setEasingOpt(2.0f);
        keyframe->setValue(key.value);
        property->getKeyframes().pushBack(keyframe);
    }
    return property;
}

// Builds the list form of a two-part value. Keyframes leave the type out; base values add it as a
// third item, and it then decides how the keyframes' numbers are read. A negative type means that
// no third item is written.
Value pair(float x, float y, int type = -1)
{
    engine::ValueVector items{Value(x), Value(y)};
    if (type >= 0)
        items.push_back(Value(type));
    return Value(items);
}

// A chained id of -1 means that nothing follows. Ids matter beyond the name: tracks are stored
// under the sequence id, so the key used in TracksBySequence has to match.
CCBSequence* sequence(int id, const char* name, float duration, int chained = -1)
{
    CCBSequence* s = CCBSequence::create();
    s->setSequenceId(id);
    s->setName(name);
    s->setDuration(duration);
    s->setChainedSequenceId(chained);
    return s;
}

// A running root with one animated child and a manager playing on them; frames step the
// director's action manager.
class CCBAnimation : public testing::Test {
protected:
    // create() returns an autoreleased node, so the root is retained for the test; the child is
    // held by the root. onEnter makes the tree running, without which its actions would stay
    // paused. The size of 200 by 100 is what positions measured from the top are computed with.
    void SetUp() override
    {
        root = engine::Node::create();
        root->retain();
        root->setContentSize(engine::Size(200, 100));
        child = engine::Node::create();
        root->addChild(child);
        root->onEnter();
        manager = new CCBAnimationManager();
        manager->init();
        manager->setRootNode(root);
    }
    // Actions are stopped before the manager is released, because the action manager belongs to
    // the director and outlives the test; what stays there would go on stepping in the next one.
    void TearDown() override
    {
        for (engine::Node* node : root->getChildren())
            node->stopAllActions();
        manager->release();
        root->onExit();
        root->release();
    }
    // The frame that starts the actions, then frames of `dt` for `seconds`.
    void start() { actions()->update(0.0f); }
    // The small slack absorbs rounding in the running sum: ten steps of 0.05 may add up to
    // slightly less than 0.5, and without it an eleventh frame would run and shift each expected
    // value.
    void advance(float seconds, float dt = 0.05f)
    {
        for (float done = 0.0f; done < seconds - 1e-4f; done += dt)
            actions()->update(dt);
    }
    static engine::ActionManager* actions() { return engine::Director::getInstance()->getActionManager(); }

    engine::Node* root = nullptr;
    engine::Node* child = nullptr;
    CCBAnimationManager* manager = nullptr;
};

TEST_F(CCBAnimation, TracksWaitForTheirFirstKeyframeAndTweenToIt)
{
    manager->getSequences().pushBack(sequence(0, "move", 2.0f));
    manager->setBaseValue(pair(0, 0, 0), child, "position");
    // The node is first added with an empty track list and then again with the real one; the
    // second call's tracks are the ones that play.
    manager->addNode(child, {{0, {}}});
    CCBAnimationManager::TracksBySequence tracks;
    tracks[0].insert("position", track("position", {{0.5f, 1, pair(10, 10)}, {1.5f, 1, pair(110, 10)}}));
    manager->addNode(child, tracks);

    // No tween: the first value at once, the first segment after 0.5 s.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    start();
    EXPECT_FLOAT_EQ(child->getPositionX(), 10);
    // The first 0.5 s is the delay, so x stays at 10. The segment then runs linearly from 10 to
    // 110 in one second, which puts it at 10 + 100 * 0.5 = 60 half a second later.
    advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 10, 1e-3);
    advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 60, 1e-3);
    advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 110, 1e-3);

    // A tween of 0.2 s: the node moves to the first keyframe meanwhile and the delay is 0.7 s.
    child->setPosition(engine::Vec2(0, 0));
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.2f);
    start();
    // Halfway through the 0.2 s tween x is halfway from 0 to 10. The 0.5 s before the first
    // segment starts after the tween, so x rests at 10 until 0.7 s and reaches 60 at 1.2 s.
    advance(0.1f);
    EXPECT_NEAR(child->getPositionX(), 5, 1e-3);
    advance(0.1f);
    EXPECT_NEAR(child->getPositionX(), 10, 1e-3);
    advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 10, 1e-3);
    advance(0.5f);
    EXPECT_NEAR(child->getPositionX(), 60, 1e-3);
}

TEST_F(CCBAnimation, PositionsAndScalesFollowTheirStoredTypes)
{
    // The resolution scale is static and shared by the whole program, so the test sets it back to
    // 1 at its end.
    builder::CCBReader::setResolutionScale(2.0f);
    manager->getSequences().pushBack(sequence(0, "place", 1.0f));
    manager->setBaseValue(pair(0, 0, 1), child, "position"); // from the top-left corner
    manager->setBaseValue(pair(1, 1, 1), child, "scale");    // times the resolution scale
    CCBAnimationManager::TracksBySequence tracks;
    tracks[0].insert("position", track("position", {{0.0f, 1, pair(10, 20)}}));
    tracks[0].insert("scale", track("scale", {{0.0f, 1, pair(0.5f, 0.25f)}, {1.0f, 1, pair(1.5f, 1.25f)}}));
    // Skews have no type: each axis takes its own value.
    tracks[0].insert("skew", track("skew", {{0.0f, 1, pair(2, 4)}, {1.0f, 1, pair(10, 30)}}));
    manager->addNode(child, tracks);
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    start();
    EXPECT_FLOAT_EQ(child->getPositionX(), 10);
    // Measured from the top of a root 100 high, a stored y of 20 becomes 100 - 20 = 80. The scale
    // of 2 does not touch this position type.
    EXPECT_FLOAT_EQ(child->getPositionY(), 80);
    // Type 1 multiplies by the resolution scale: 0.5 * 2 = 1 and 0.25 * 2 = 0.5 at the first
    // keyframe, 1.5 * 2 = 3 and 1.25 * 2 = 2.5 at the last.
    EXPECT_FLOAT_EQ(child->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(child->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(child->getSkewX(), 2);
    EXPECT_FLOAT_EQ(child->getSkewY(), 4);
    advance(1.0f);
    EXPECT_NEAR(child->getScaleX(), 3.0f, 1e-4);
    EXPECT_NEAR(child->getScaleY(), 2.5f, 1e-4);
    EXPECT_NEAR(child->getSkewX(), 10, 1e-3);
    EXPECT_NEAR(child->getSkewY(), 30, 1e-3);
    builder::CCBReader::setResolutionScale(1.0f);
}

TEST_F(CCBAnimation, EasingsShapeTheirSegment)
{
    // After 0.25 s of a one-second segment from 0 to 100 degrees.
    struct Case {
        int easing;
        float at;
    };
    // With t = 0.25 and an option of 2, easing 1 is linear, 2 gives t squared = 0.0625, and 3
    // gives the square root = 0.5. Easing 0 takes the next value at once, hence 100. Easing 8 is a
    // bounce at the start, 0.02734375 of the way. The unknown 99 plays as linear.
    const Case cases[] = {{0, 100.0f}, {1, 25.0f}, {2, 6.25f}, {3, 50.0f}, {8, 2.734375f}, {99, 25.0f}};
    for (const Case& c : cases) {
        // Each round uses id 0 again, so the earlier sequence is removed first; otherwise two
        // sequences would share the id.
        manager->getSequences().clear();
        manager->getSequences().pushBack(sequence(0, "turn", 1.0f));
        CCBAnimationManager::TracksBySequence tracks;
        tracks[0].insert("rotation",
                         track("rotation", {{0.0f, c.easing, Value(0.0f)}, {1.0f, 1, Value(100.0f)}}));
        manager->addNode(child, tracks);
        test::LogCapture log;
        manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
        start();
        // The capture is new in each round, so this also checks that the known easings log
        // nothing. The warning comes when the action is built, not while it runs.
        EXPECT_EQ(log.take(), c.easing == 99 ? "CCBReader: Unknown easing type 99\n" : "") << c.easing;
        advance(0.25f);
        EXPECT_NEAR(child->getRotation(), c.at, 0.05) << "easing " << c.easing;
    }
}

TEST_F(CCBAnimation, RotationTracksEachTurnTheirOwnAngle)
{
    // After 0.25 s of a linear second from 0 to 100 degrees, from skews of 10 and 20.
    struct Case {
        const char* track;
        float skewX;
        float skewY;
    };
    // The track starts from its first keyframe, 0, and not from the skew set before, so a turned
    // axis stands at 25 after a quarter of the way. The axis a track leaves alone keeps its 10 or
    // 20; a plain rotation turns both.
    const Case cases[] = {
        {"rotation", 25.0f, 25.0f}, {"rotationX", 25.0f, 20.0f}, {"rotationY", 10.0f, 25.0f}};
    for (const Case& c : cases) {
        // The previous round's action still has 0.75 s to run and would fight with the new one
        // over the same node.
        child->stopAllActions();
        child->setRotationSkewX(10.0f);
        child->setRotationSkewY(20.0f);
        manager->getSequences().clear();
        manager->getSequences().pushBack(sequence(0, "turn", 1.0f));
        CCBAnimationManager::TracksBySequence tracks;
        tracks[0].insert(c.track, track(c.track, {{0.0f, 1, Value(0.0f)}, {1.0f, 1, Value(100.0f)}}));
        manager->addNode(child, tracks);
        manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
        start();
        advance(0.25f);
        EXPECT_NEAR(child->getRotationSkewX(), c.skewX, 0.05) << c.track;
        EXPECT_NEAR(child->getRotationSkewY(), c.skewY, 0.05) << c.track;
    }

    // Each track's action is of its own class, and so is its copy; none runs backwards.
    const std::vector<std::pair<engine::ActionInterval*, engine::ActionInterval*>> made = {
        {builder::CCBRotateTo::create(1, 90), builder::CCBRotateTo::create(1, 90)->clone()},
        {builder::CCBRotateXTo::create(1, 90), builder::CCBRotateXTo::create(1, 90)->clone()},
        {builder::CCBRotateYTo::create(1, 90), builder::CCBRotateYTo::create(1, 90)->clone()},
    };
    EXPECT_NE(dynamic_cast<builder::CCBRotateTo*>(made[0].second), nullptr);
    EXPECT_NE(dynamic_cast<builder::CCBRotateXTo*>(made[1].second), nullptr);
    EXPECT_NE(dynamic_cast<builder::CCBRotateYTo*>(made[2].second), nullptr);
    for (const auto& [action, copy] : made) {
        // These actions know their target angle but not where they started, so reversing gives
        // null and callers have to expect that.
        EXPECT_EQ(action->reverse(), nullptr);
        EXPECT_EQ(copy->getDuration(), 1.0f);
    }
    // The actions above were made just for inspection and are autoreleased. Clearing the pool
    // frees them here, so `made` must not be used afterwards.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Visibility cannot be interpolated. The first key asks for easing 2, yet the node stays fully
// visible at 0.95 s and is hidden by 1.05 s, the switch falling at the second key's time.
TEST_F(CCBAnimation, VisibilitySwitchesAtItsKeyframeWhateverItsEasing)
{
    manager->getSequences().pushBack(sequence(0, "blink", 1.0f));
    CCBAnimationManager::TracksBySequence tracks;
    tracks[0].insert("visible", track("visible", {{0.0f, 2, Value(true)}, {1.0f, 1, Value(false)}}));
    manager->addNode(child, tracks);
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    start();
    advance(0.95f);
    EXPECT_TRUE(child->isVisible());
    advance(0.1f);
    EXPECT_FALSE(child->isVisible());
}

TEST_F(CCBAnimation, TheNextSequenceResetsWhatItLeavesAlone)
{
    manager->getSequences().pushBack(sequence(0, "fade", 1.0f));
    manager->getSequences().pushBack(sequence(1, "still", 1.0f));
    // The base value is what a property goes back to when the sequence being started has no track
    // for it. Sequence 1 has no tracks at all, so it restores the opacity to 255.
    manager->setBaseValue(Value(static_cast<unsigned char>(255)), child, "opacity");
    // A colour value that holds no channels goes back to black.
    manager->setBaseValue(Value(7), child, "color");
    child->setColor(engine::Color3B(10, 20, 30));
    CCBAnimationManager::TracksBySequence tracks;
    tracks[0].insert("opacity", track("opacity", {{0.0f, 1, Value(static_cast<unsigned char>(0))}}));
    manager->addNode(child, tracks);
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    // Checked without stepping a frame: with no tween, first keyframes and resets are applied
    // while the sequence is being started.
    EXPECT_EQ(child->getOpacity(), 0);
    EXPECT_EQ(child->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_STREQ(manager->getRunningSequenceName(), "fade");

    // Over a tween, then at once.
    manager->runAnimationsForSequenceIdTweenDuration(1, 0.5f);
    start();
    advance(0.25f);
    // Half of the 0.5 s tween from 0 to 255 is 127.5, and the tolerance of 1 covers how it is
    // rounded to a whole channel value.
    EXPECT_NEAR(child->getOpacity(), 127, 1);
    // Puts the opacity back to 0 first, so that the 255 seen next can come only from the immediate
    // reset of "still".
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    manager->runAnimationsForSequenceNamed("still");
    EXPECT_EQ(child->getOpacity(), 255);

    // An id naming no sequence stops and resets, and runs nothing.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    manager->runAnimationsForSequenceIdTweenDuration(7, 0.0f);
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    EXPECT_EQ(actions()->getNumberOfRunningActionsInTarget(root), 0u);
    EXPECT_EQ(manager->getSequenceId("none"), -1);
    EXPECT_EQ(manager->getSequenceDuration("none"), 0.0f);
}

// Stands in for a document's owner and for the manager's delegate, and writes down what it is told
// in order, so that tests can compare whole call sequences. It is a Ref created with new, so each
// test releases the reference it starts with.
class Journal : public engine::Ref,
                public builder::CCBAnimationManagerDelegate,
                public builder::CCBSelectorResolver {
public:
    void onSequenceCompleted(const char* name) override
    {
        // Asks the manager during the callback which sequence is running. This is how the chain
        // test sees whether the next sequence had started before the delegate was told.
        const char* running = manager ? manager->getRunningSequenceName() : nullptr;
        entries.push_back(std::string("done ") + name + " running " + (running ? running : "none"));
    }
    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref*, const char*) override { return nullptr; }
    // Resolves the two names it knows. Null for other names is the normal answer for a callback
    // the owner does not have, and the manager must cope with it.
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref*, const char* name) override
    {
        if (std::string(name) == "onDone")
            return static_cast<engine::SEL_CallFuncN>(&Journal::onDone);
        if (std::string(name) == "onStart")
            return static_cast<engine::SEL_CallFuncN>(&Journal::onStart);
        return nullptr;
    }
    void onDone(engine::Node* node) { entries.push_back("onDone " + std::to_string(node != nullptr)); }
    void onStart(engine::Node*) { entries.push_back("onStart"); }
    void completed() { entries.push_back("completed"); }

    CCBAnimationManager* manager = nullptr;
    std::vector<std::string> entries;
};

TEST_F(CCBAnimation, ChainedSequencesStartBeforeTheDelegateHears)
{
    auto* journal = new Journal();
    journal->manager = manager;
    manager->getSequences().pushBack(sequence(0, "intro", 1.0f, 1));
    manager->getSequences().pushBack(sequence(1, "outro", 0.5f));
    manager->setDelegate(journal);
    manager->setAnimationCompletedCallback(journal, static_cast<engine::SEL_CallFunc>(&Journal::completed));
    manager->runAnimationsForSequenceNamed("intro");
    start();
    advance(1.0f);
    // The completion of "intro" starts "outro" first, then tells the delegate, then calls the
    // completed callback. A delegate that starts a sequence of its own therefore replaces the
    // chained one instead of being overridden by it.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"done intro running outro", "completed"}));
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "intro");
    // The chained sequence was started during the last frame, so its actions need a starting frame
    // of their own before time counts for them.
    start();
    advance(0.5f);
    EXPECT_EQ(journal->entries.back(), "completed");
    EXPECT_EQ(journal->entries[2], "done outro running none");
    // Both links to the journal are cut before its reference is given back, so that the manager
    // has nothing left to call on it.
    manager->setDelegate(nullptr);
    manager->setAnimationCompletedCallback(nullptr, nullptr);
    journal->release();
}

TEST_F(CCBAnimation, CallbackKeyframesCallTheOwnerAtTheirTimes)
{
    auto* owner = new Journal();
    manager->setOwner(owner);
    CCBSequence* s = sequence(0, "calls", 3.0f);
    CCBSequenceProperty* callbacks = CCBSequenceProperty::create();
    // The second item of a value picks the target: 2 is the owner and 1 the root node. The last
    // two keyframes cover a name the owner does not resolve and a target that resolves nothing;
    // both must pass without an entry.
    for (auto [time, name, target] :
         {std::tuple{0.5f, "onStart", 2}, std::tuple{2.0f, "onDone", 2}, std::tuple{2.0f, "onDone", 2},
          std::tuple{2.5f, "unknown", 2}, std::tuple{2.5f, "onDone", 1}}) {
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        keyframe->setValue(Value(engine::ValueVector{Value(name), Value(target)}));
        callbacks->getKeyframes().pushBack(keyframe);
    }
    s->setCallbackChannel(callbacks);
    manager->getSequences().pushBack(s);
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    start();
    advance(0.45f);
    EXPECT_TRUE(owner->entries.empty());
    // Times are checked between keyframes, at 0.55, 1.95 and 2.05 s, because a check exactly at a
    // keyframe would hang on how the steps of 0.05 round.
    advance(0.1f);
    EXPECT_EQ(owner->entries, std::vector<std::string>{"onStart"});
    advance(1.4f);
    EXPECT_EQ(owner->entries.size(), 1u);
    // Two keyframes at 2.0 s run in the same frame; the root (a plain node) resolves nothing.
    advance(0.1f);
    EXPECT_EQ(owner->entries, (std::vector<std::string>{"onStart", "onDone 1", "onDone 1"}));
    // Passes the keyframes at 2.5 s. The number of entries stays at 3, so neither of them called
    // anything.
    advance(1.0f);
    EXPECT_EQ(owner->entries.size(), 3u);
    // The callbacks hold the owner: it outlives its last reference elsewhere until they go.
    manager->setOwner(nullptr);
    owner->release();
}

TEST_F(CCBAnimation, ScriptControlledCallbacksRunTheirCallFunctions)
{
    manager->setScriptControlled(true);
    CCBSequence* s = sequence(0, "main", 1.0f);
    CCBSequenceProperty* callbacks = CCBSequenceProperty::create();
    CCBKeyframe* keyframe = CCBKeyframe::create();
    keyframe->setTime(1.0f);
    keyframe->setValue(Value(engine::ValueVector{Value("onDone"), Value(2)}));
    callbacks->getKeyframes().pushBack(keyframe);
    s->setCallbackChannel(callbacks);
    manager->getSequences().pushBack(s);
    int calls = 0;
    // The key joins the target number and the name, here target 2 and "onDone" as in the keyframe.
    // A script-controlled manager looks the function up by this key, so no owner is set in this
    // test.
    manager->setCallFunc(engine::CallFunc::create([&calls]() { ++calls; }), "2:onDone");
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    start();
    advance(1.05f);
    EXPECT_EQ(calls, 1);
}

TEST_F(CCBAnimation, SoundTracksWaitBetweenTheirKeyframes)
{
    CCBSequenceProperty* sounds = CCBSequenceProperty::create();
    for (float time : {0.5f, 2.0f, 2.0f}) {
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        keyframe->setValue(
            Value(engine::ValueVector{Value("pop.wav"), Value(1.5f), Value(-0.5f), Value(0.8f)}));
        sounds->getKeyframes().pushBack(keyframe);
    }
    // Builds the action without running it, so no sound is played; the structure is checked
    // through its total duration alone.
    engine::Sequence* action = manager->actionForSoundChannel(sounds);
    ASSERT_NE(action, nullptr);
    // Delays of 0.5 and 1.5 s; none between the two at 2.0 s.
    EXPECT_FLOAT_EQ(action->getDuration(), 2.0f);
    // A channel without keyframes gives null instead of an empty sequence, so a caller has to test
    // the result before running it.
    EXPECT_EQ(manager->actionForSoundChannel(CCBSequenceProperty::create()), nullptr);
    EXPECT_EQ(manager->actionForCallbackChannel(CCBSequenceProperty::create()), nullptr);
}

TEST_F(CCBAnimation, PropertiesWithoutTimelineActionsAreNamed)
{
    manager->getSequences().pushBack(sequence(0, "odd", 1.0f));
    CCBAnimationManager::TracksBySequence tracks;
    // Two keys are needed to reach the second message: the first value is set directly, while the
    // segment between the keys asks for an action. Neither problem throws or stops the run.
    tracks[0].insert("wobble", track("wobble", {{0.0f, 1, Value(1.0f)}, {1.0f, 1, Value(2.0f)}}));
    manager->addNode(child, tracks);
    test::LogCapture log;
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    EXPECT_EQ(log.take(), "unsupported property name is wobble\n"
                          "CCBReader: Failed to create animation for property: wobble\n");
}

TEST_F(CCBAnimation, AnimationsMoveToAnotherNode)
{
    engine::Node* other = engine::Node::create();
    root->addChild(other);
    manager->getSequences().pushBack(sequence(0, "spin", 1.0f));
    manager->setBaseValue(Value(45.0f), child, "rotation");
    manager->setObject(other, child, "displayFrame");
    CCBAnimationManager::TracksBySequence tracks;
    tracks[0].insert("opacity", track("opacity", {{0.0f, 1, Value(static_cast<unsigned char>(9))}}));
    manager->addNode(child, tracks);
    // Moves the node's tracks together with its base values and stored objects. The rotation of 45
    // below comes from the moved base value, since the sequence has no rotation track, and the old
    // node's opacity stays untouched at 255.
    manager->moveAnimationsFromNode(child, other);
    EXPECT_EQ(manager->getObject(child, "displayFrame"), nullptr);
    EXPECT_EQ(manager->getObject(other, "displayFrame"), other);
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
    EXPECT_EQ(other->getOpacity(), 9);
    EXPECT_FLOAT_EQ(other->getRotation(), 45.0f);
    EXPECT_EQ(child->getOpacity(), 255);
    // `other` was stored as an object on itself; the entry is taken out again so that it does not
    // outlast the test's use of the node.
    manager->setObject(nullptr, other, "displayFrame");
}

// The root holds the manager as its user object and the manager does not hold the root; either
// may go first (a reader keeps its manager after the root it read is gone).
class CCBAnimationRoot : public testing::Test {
protected:
    // Held by the test alone, so that its release frees it.
    static engine::Node* makeNode()
    {
        engine::Node* node = engine::Node::create();
        node->retain();
        drain();
        return node;
    }
    static void drain() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // A manager playing a two-second sequence on `root` and a child of it, an object stored on
    // the child; the root holds the manager.
    CCBAnimationManager* play(engine::Node* root)
    {
        // Nothing here is retained by hand: the child belongs to the root and the manager is
        // created with one reference, which goes to the caller. The root takes a second one
        // through setUserObject. The drain at the end leaves just these holders, so each test
        // decides exactly when something is freed.
        engine::Node* child = engine::Node::create();
        root->addChild(child);
        auto* manager = new CCBAnimationManager();
        manager->init();
        manager->setRootNode(root);
        manager->getSequences().pushBack(sequence(0, "move", 2.0f));
        CCBAnimationManager::TracksBySequence tracks;
        tracks[0].insert("position", track("position", {{0.0f, 1, pair(0, 0)}, {1.0f, 1, pair(10, 0)}}));
        manager->addNode(child, tracks);
        manager->setObject(engine::Node::create(), child, "displayFrame");
        manager->runAnimationsForSequenceIdTweenDuration(0, 0.0f);
        root->setUserObject(manager);
        drain();
        return manager;
    }
    // Steps of 0.25 s, so 12 frames make 3 s, well past the end of the two-second sequence.
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->getActionManager()->update(0.25f);
    }
};

TEST_F(CCBAnimationRoot, TheManagerLetsGoOfARootThatGoesFirst)
{
    engine::Node* root = makeNode();
    CCBAnimationManager* manager = play(root);
    EXPECT_STREQ(manager->getRunningSequenceName(), "move");
    // Taken out of its scene with cleanup and freed.
    root->cleanup();
    // Frees the root and with it the root's reference to the manager. The manager survives on the
    // one that play() returned, and must by now have dropped its pointer to the root and the
    // running sequence.
    root->release();
    EXPECT_EQ(manager->getRootNode(), nullptr);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    // Playing again touches none of the freed nodes and starts nothing.
    manager->runAnimationsForSequenceNamed("move");
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    manager->release();
}

TEST_F(CCBAnimationRoot, ARootOutlivingItsManagerRunsNothingOfIt)
{
    engine::Node* root = makeNode();
    CCBAnimationManager* manager = play(root);
    // Gives back the caller's reference; the manager lives on as the root's user object.
    manager->release();
    // The manager watches its root through a component added under this name. It has to be there
    // now for its absence after the manager's end to mean anything.
    ASSERT_NE(root->getComponent("__ccb_animation_manager"), nullptr);
    // Drops the last reference, so the manager is destroyed while its root lives. It has to take
    // back its component and the actions it started on the root.
    root->setUserObject(nullptr);
    // The sequence's end would have called into the manager.
    EXPECT_EQ(root->getNumberOfRunningActions(), 0);
    EXPECT_EQ(root->getComponent("__ccb_animation_manager"), nullptr);
    // Runs past the time when the sequence would have ended, to show that nothing is left to call
    // into the destroyed manager.
    frames(12);
    root->cleanup();
    root->release();
}

TEST_F(CCBAnimationRoot, AnotherRootTakesTheWatchOver)
{
    // An embedded document's root replaces its placeholder as the manager's root.
    engine::Node* placeholder = makeNode();
    engine::Node* root = makeNode();
    auto* manager = new CCBAnimationManager();
    manager->init();
    manager->setRootNode(placeholder);
    manager->setRootNode(root);
    EXPECT_EQ(placeholder->getComponent("__ccb_animation_manager"), nullptr);
    // The placeholder goes after it was replaced. Its end must not clear the new root from the
    // manager, so the watch has to have left it already.
    placeholder->release();
    EXPECT_EQ(manager->getRootNode(), root);
    root->release();
    // The new root is watched in turn: when it is freed, the manager's pointer becomes null just
    // as it does for a first root.
    EXPECT_EQ(manager->getRootNode(), nullptr);
    manager->release();
}

} // namespace
