// The armature runtime: the bone tree built from the registered data (with broken parent links),
// bone poses composed through the tree, movement playback with its event order, lists, jumps and
// speed, and the key-frame tween between poses.
//
// Sections: [Records, event log and fixture] [Bone tree] [Playback and events] [Frame tween]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/Bone.h"
#include "studio/armature/Tween.h"

namespace {

using studio::Armature;
using studio::ArmatureDataManager;
using studio::Bone;
using studio::MovementEventType;

// Registers small figures made in code, creates armatures from them, steps them by sixtieths of a
// second and compares the bone poses and the log of events. Specs are turned into records by
// registerFigure, which puts them in the shared registry under a name; Armature::create reads them
// from there, so registration comes first. EventLog hooks itself into the armature's player, and
// has to be attached before play for the events of the start to be seen. Objects from create()
// live in the autorelease pool, so a test that clears the pool retains what it still needs. One
// step at speed 1 moves a movement by one frame, which is why step numbers and key-frame indexes
// can be compared directly.
constexpr float kFrame = 1.0f / 60.0f;

// ---- [Records, event log and fixture] -----------------------------------------------------------

struct BoneSpec {
    std::string name;
    // Empty for a bone at the top of the tree.
    std::string parent;
    // The rest position relative to the parent.
    float x = 0;
};

struct KeySpec {
    // Tests fill these fields by position, as in {0, 0, "", true, 0, "", 170}, so a new field
    // belongs at the end.
    int frameIndex;
    float x = 0;
    std::string event{};
    // When false, the pose holds this key until the next one is reached.
    bool isTween = true;
    // Negative hides the bone from this key on.
    int displayIndex = 0;
    // A movement that the armature shown by this bone starts when the key is reached.
    std::string childMovement{};
    // Turned into skewX in radians and its opposite in skewY, so that the bone rotates without
    // shearing.
    float skewDegrees = 0;
};

struct TrackSpec {
    std::string bone;
    std::vector<KeySpec> keys;
};

struct MovementSpec {
    std::string name;
    // Frames counted with both ends: 11 covers the indexes 0 to 10.
    int duration;
    bool loop = false;
    // Frames spent blending from the bone's present pose into the first key; 0 starts on the first
    // key at once.
    int durationTo = 0;
    // Frames the body takes to play at speed 1.
    int durationTween = 0;
    // Multiplies the speed of the player while this movement runs.
    float scale = 1.0f;
    std::vector<TrackSpec> tracks{};
};

// Registers a figure made in code under `name`.
void registerFigure(const std::string& name, const std::vector<BoneSpec>& bones,
                    const std::vector<MovementSpec>& movements = {}, float dataVersion = 0.1f)
{
    studio::ArmatureData* armature = studio::ArmatureData::create();
    armature->name = name;
    // Decides how key frames combine with the rest pose: below 0.3 they replace it, from 0.3 on
    // they are added to it.
    armature->dataVersion = dataVersion;
    for (const BoneSpec& spec : bones) {
        studio::BoneData* bone = studio::BoneData::create();
        bone->name = spec.name;
        bone->parentName = spec.parent;
        bone->x = spec.x;
        armature->addBoneData(bone);
    }
    studio::AnimationData* animation = studio::AnimationData::create();
    animation->name = name;
    for (const MovementSpec& spec : movements) {
        studio::MovementData* movement = studio::MovementData::create();
        movement->name = spec.name;
        movement->duration = spec.duration;
        movement->loop = spec.loop;
        movement->durationTo = spec.durationTo;
        movement->durationTween = spec.durationTween;
        movement->scale = spec.scale;
        for (const TrackSpec& trackSpec : spec.tracks) {
            studio::MovementBoneData* track = studio::MovementBoneData::create();
            track->name = trackSpec.bone;
            for (const KeySpec& keySpec : trackSpec.keys) {
                studio::FrameData* key = studio::FrameData::create();
                key->frameIndex = keySpec.frameIndex;
                key->x = keySpec.x;
                key->eventName = keySpec.event;
                key->isTween = keySpec.isTween;
                key->displayIndex = keySpec.displayIndex;
                key->movementName = keySpec.childMovement;
                key->skewX = keySpec.skewDegrees * studio::kDegreesToRadians;
                key->skewY = -key->skewX;
                track->addFrameData(key);
            }
            movement->addMovementBoneData(track);
        }
        animation->addMovement(movement);
    }
    // A figure registered again under the same name replaces the earlier one; the tests that run a
    // table of cases under the name "fig" depend on that.
    ArmatureDataManager::getInstance()->addArmatureData(name, armature);
    ArmatureDataManager::getInstance()->addAnimationData(name, animation);
}

// A bone "arm" with key frames at 0, 5 and 8 (each with an event) and 10, in a movement of 10
// frames' body (played time 0 to 10) with no blend-in.
MovementSpec eventMovement(const std::string& name, bool loop)
{
    MovementSpec movement{name, 11, loop, 0, 10};
    // The key at 10 carries no event, so what is logged at the end of the movement is the movement
    // event alone. The x values are ten times the frame index, which lets a pose be read as a
    // time.
    movement.tracks = {{"arm", {{0, 0, "k0"}, {5, 50, "k5"}, {8, 80, "k8"}, {10, 100}}}};
    return movement;
}

const char* typeName(MovementEventType type)
{
    switch (type) {
    case MovementEventType::START:
        return "start";
    case MovementEventType::COMPLETE:
        return "complete";
    case MovementEventType::LOOP_COMPLETE:
        return "loop";
    }
    // Reached by a value outside the three enumerators; the log then shows it instead of losing
    // the event.
    return "?";
}

// Steps an armature by whole frames and writes down every event with the step it came in.
class EventLog {
public:
    // The callbacks keep a pointer to this log, so it must stay at its address for as long as the
    // armature or its player can raise events.
    explicit EventLog(Armature* armature) : _armature(armature)
    {
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) {
                // Written down before the listener runs, so that whatever the listener sets off is
                // logged after the event that caused it.
                record(std::string(typeName(type)) + " " + id);
                // Calling an empty std::function throws, and most tests set no listener.
                if (onMovement)
                    onMovement(type, id);
            });
        armature->getAnimation()->setFrameEventCallFunc(
            [this](Bone* bone, const std::string& name, int origin, int) {
                // The number after @ is the index of the key that carries the event, not the time
                // it was delivered: at four times the speed "k5@5" arrives in step 2.
                record(bone->getName() + ":" + name + "@" + std::to_string(origin));
                if (onFrame)
                    onFrame(name);
            });
    }

    void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // Counted before the update, so events of the first update carry 1 and those raised
            // inside play(), before any step, carry 0.
            ++_step;
            _armature->update(kFrame);
        }
    }

    std::vector<std::string> events;
    std::function<void(MovementEventType, const std::string&)> onMovement;
    std::function<void(const std::string&)> onFrame;

private:
    // Gives entries such as "5 arm:k5@5": the step, a space, then the event.
    void record(const std::string& what) { events.push_back(std::to_string(_step) + " " + what); }

    // Not retained: the armature is kept by the pool or by the test.
    Armature* _armature;
    int _step = 0;
};

// Clears up after each test so that no figure or armature reaches the next one through the
// program-wide registry and pool.
class ArmatureRuntimeTest : public test::GLTestFixture {
protected:
    // Armatures draw with a program state the program-wide cache keeps; it is made before the
    // first test so that it counts against none.
    static void SetUpTestSuite()
    {
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    }

    void TearDown() override
    {
        // Armatures go before the registry they were made from, and both before the base fixture
        // takes down what it set up.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        ArmatureDataManager::destroyInstance();
        test::GLTestFixture::TearDown();
    }
};

// ---- [Bone tree] --------------------------------------------------------------------------------

std::string parentOf(Armature* armature, const std::string& bone)
{
    // The bone must exist, since the lookup result is used unchecked. "-" stands for no parent, so
    // no bone in these tests may bear that name.
    Bone* parent = armature->getBone(bone)->getParentBone();
    return parent ? parent->getName() : "-";
}

void collectTree(Bone* bone, std::set<std::string>& seen)
{
    // A fatal assertion returns from this call alone, which is what ends the recursion: on a cycle
    // the walk stops at the first bone met twice instead of running on.
    ASSERT_TRUE(seen.insert(bone->getName()).second) << bone->getName() << " reached twice";
    for (Bone* child : bone->getChildBones())
        collectTree(child, seen);
}

TEST_F(ArmatureRuntimeTest, BoneTreeKeepsEveryBoneOnceAndCutsBrokenParentLinksWithOneLine)
{
    struct Case {
        const char* what;
        std::vector<BoneSpec> bones;
        int topBones;
        int logLines;
    };
    // A link that cannot be followed is cut and its bone becomes a top bone. In the last case one
    // cut opens the cycle of three, and with "root" that makes two top bones and a single log
    // line.
    const Case cases[] = {
        {"parent listed after its child", {{"hand", "arm"}, {"arm", "body"}, {"body", ""}}, 1, 0},
        {"a parent no bone has", {{"arm", "ghost"}, {"hand", "arm"}, {"body", ""}}, 2, 1},
        {"a bone its own parent", {{"arm", "arm"}, {"hand", "arm"}}, 1, 1},
        {"two bones each other's parent", {{"a", "b"}, {"b", "a"}, {"c", "a"}}, 1, 1},
        {"a cycle of three under a root", {{"a", "c"}, {"b", "a"}, {"c", "b"}, {"root", ""}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registerFigure("tree", c.bones);
        // Started after the registration, so that the count covers the creation of the armature
        // and nothing before it.
        test::LogCapture log;
        Armature* armature = Armature::create("tree");
        EXPECT_EQ(log.lineCount(), c.logLines);
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getBoneDic().size(), c.bones.size());
        EXPECT_EQ(armature->getChildrenCount(), static_cast<ssize_t>(c.bones.size()));
        EXPECT_EQ(static_cast<int>(armature->getTopBoneList().size()), c.topBones);
        std::set<std::string> seen;
        for (Bone* top : armature->getTopBoneList()) {
            EXPECT_EQ(top->getParentBone(), nullptr);
            collectTree(top, seen);
        }
        EXPECT_EQ(seen.size(), c.bones.size()) << "every bone is reached from the top bones";
        for (const BoneSpec& spec : c.bones) {
            const std::string parent = parentOf(armature, spec.name);
            // A cut bone may have no parent, but a bone must not be hung under one it does not
            // name. Which link of a cycle is cut is left open.
            if (parent != "-") {
                EXPECT_EQ(parent, spec.parent) << spec.name << " hangs only under the parent it names";
            }
        }
    }
}

TEST_F(ArmatureRuntimeTest, ArmatureWithoutDataIsEmptyAndTheUnnamedOneRegistersItsOwn)
{
    test::LogCapture log;
    Armature* missing = Armature::create("missing");
    EXPECT_EQ(log.lineCount(), 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getName(), "missing");
    EXPECT_TRUE(missing->getBoneDic().empty());
    // With no movements to choose from, each way of starting one must return without doing
    // anything, and so must the update.
    missing->getAnimation()->play("walk");
    missing->getAnimation()->playWithIndex(0);
    missing->getAnimation()->gotoAndPlay(0);
    missing->update(kFrame);
    EXPECT_EQ(missing->getAnimation()->getMovementCount(), 0);
    // Asking for an unknown name must not leave an empty entry behind in the registry.
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("missing"), nullptr);

    Armature* unnamed = Armature::create();
    // The line counted above is no longer included: each call counts what was logged since the one
    // before. The calls on the empty armature must therefore have logged nothing either.
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(unnamed->getName(), "new_armature");
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("new_armature"),
              unnamed->getArmatureData());
    EXPECT_EQ(ArmatureDataManager::getInstance()->getAnimationData("new_armature"),
              unnamed->getAnimation()->getAnimationData());
}

TEST_F(ArmatureRuntimeTest, ArmatureKeepsItsRecordsWhenTheRegistryDropsOrReplacesThem)
{
    registerFigure("fig", {{"body", ""}, {"arm", "body"}}, {eventMovement("wave", true)});
    Armature* armature = Armature::create("fig");
    // The pool is cleared below, which would otherwise destroy the armature.
    armature->retain();
    // Replaces the registered records by a figure with one bone and no movements. The two bones
    // and "wave" found further down can then come only from the records the armature holds itself.
    registerFigure("fig", {{"other", ""}});
    ArmatureDataManager::getInstance()->removeArmatureData("fig");
    ArmatureDataManager::getInstance()->removeAnimationData("fig");
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    armature->getAnimation()->play("wave");
    EventLog log(armature);
    // Three rounds of 10 frames and 9 more: frame 9 lies halfway between the keys at 8 (x 80) and
    // 10 (x 100), hence x 90.
    log.step(39);
    EXPECT_EQ(armature->getArmatureData()->boneDataDic.size(), 2u);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "wave");
    EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, 90.0f, 1e-3f);
    armature->release();
}

// Below 0.3 the arm stands at 4 and the hand at 4 + 2 = 6, as the body has no track and adds
// nothing. From 0.3 on the rest poses count too: 10 + (20 + 4) = 34 for the arm and 34 + (30 + 2)
// = 66 for the hand.
TEST_F(ArmatureRuntimeTest, WorldPoseFollowsParentBonesAndRestPoseFromTheCombinedVersion)
{
    MovementSpec hold{"hold", 11, false, 0, 10};
    hold.tracks = {{"arm", {{0, 4}}}, {"hand", {{0, 2}}}};
    struct Case {
        float version;
        float armWorldX, handWorldX;
    };
    // Rest x: body 10, arm 20, hand 30; key-frame x: arm 4, hand 2. Before 0.3 the key frame is the
    // bone's pose; from 0.3 on it is added to the rest pose.
    for (const Case& c : {Case{0.1f, 4 + 0, 4 + 2}, Case{0.3f, 10 + 24, 10 + 24 + 32}}) {
        SCOPED_TRACE(c.version);
        registerFigure("pose", {{"body", "", 10}, {"arm", "body", 20}, {"hand", "arm", 30}}, {hold},
                       c.version);
        Armature* armature = Armature::create("pose");
        armature->getAnimation()->play("hold");
        armature->update(kFrame);
        EXPECT_NEAR(armature->getBone("arm")->getWorldInfo()->x, c.armWorldX, 1e-4f);
        EXPECT_NEAR(armature->getBone("hand")->getWorldInfo()->x, c.handWorldX, 1e-4f);
        // Element 12 is the x translation of a matrix stored by columns; it has to agree with the
        // pose the matrix was made from.
        EXPECT_NEAR(armature->getBone("hand")->getNodeToArmatureTransform().m[12], c.handWorldX, 1e-4f);
        // A scale of 1 on both sides stays 1 from 0.3 on.
        EXPECT_FLOAT_EQ(armature->getBone("hand")->getWorldInfo()->scaleX, 1.0f);

        // Moving the parent bone node moves its descendants on the next update.
        armature->getBone("arm")->setPosition(engine::Vec2(100, 0));
        armature->getBone("arm")->setTransformDirty(true);
        armature->update(kFrame);
        // The node's own position comes on top of the animated pose, so the hand goes from 6 to
        // 106 or from 66 to 166.
        EXPECT_NEAR(armature->getBone("hand")->getWorldInfo()->x, c.handWorldX + 100, 1e-3f);
    }
}

TEST_F(ArmatureRuntimeTest, ReparentingAndRemovingBonesKeepsTheTreeAndTheDictionaryInStep)
{
    registerFigure("fig", {{"body", ""}, {"arm", "body"}, {"hand", "arm"}, {"leg", "body"}});
    Armature* armature = Armature::create("fig");
    Bone* arm = armature->getBone("arm");
    Bone* hand = armature->getBone("hand");

    armature->changeBoneParent(arm, "leg");
    EXPECT_EQ(parentOf(armature, "arm"), "leg");
    EXPECT_FALSE(armature->getBone("body")->getChildBones().contains(arm));
    armature->changeBoneParent(arm, "nobody");
    EXPECT_EQ(parentOf(armature, "arm"), "-");
    EXPECT_TRUE(armature->getTopBoneList().contains(arm)) << "an unknown parent makes a top bone";
    armature->changeBoneParent(arm, "body");
    EXPECT_FALSE(armature->getTopBoneList().contains(arm));

    // Without a parent name the bone hangs nowhere: updates no longer reach it.
    armature->changeBoneParent(hand, "");
    EXPECT_EQ(hand->getParentBone(), nullptr);
    EXPECT_FALSE(armature->getTopBoneList().contains(hand));
    EXPECT_EQ(armature->getBone("hand"), hand);
    // An update clears this flag on the bones it reaches, so a flag still set afterwards shows
    // that the hand was passed over.
    hand->setTransformDirty(true);
    armature->update(kFrame);
    EXPECT_TRUE(hand->isTransformDirty());

    // The hand was detached above, so the arm has no child bones left to take along, and three of
    // the four children remain.
    armature->removeBone(arm, true);
    EXPECT_EQ(armature->getBone("arm"), nullptr);
    EXPECT_EQ(armature->getChildrenCount(), 3);
    EXPECT_FALSE(armature->getBone("body")->getChildBones().contains(arm));

    // A bone that goes first leaves its child bones and its child armature without a parent.
    Bone* parent = Bone::create("parent");
    Bone* child = Bone::create("child");
    Armature* inner = Armature::create("fig");
    parent->retain();
    child->retain();
    inner->retain();
    parent->addChildBone(child);
    inner->setParentBone(parent);
    parent->setChildArmature(inner);
    // Leaves each of the three objects with the references held here or by one another, so that
    // releasing the parent destroys it. The armature from the first half goes as well: its
    // pointers must not be used from here on.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    parent->release();
    EXPECT_EQ(child->getParentBone(), nullptr);
    EXPECT_EQ(inner->getParentBone(), nullptr);
    child->release();
    inner->release();
}

// Counts the bone itself, so a top bone has level 1 and a null pointer 0. It follows parent links
// without a limit and therefore needs a tree free of cycles.
int levelsOf(const Bone* bone)
{
    int levels = 0;
    for (; bone; bone = bone->getParentBone())
        ++levels;
    return levels;
}

TEST_F(ArmatureRuntimeTest, BoneChainsDeeperThanTheCapAreCutWithOneLineWhateverTheirLength)
{
    constexpr int cap = Armature::kMaxBoneDepth;
    struct Case {
        int length;
        int linesWanted;
    };
    // Each bone names the one before as its parent. The dictionary's order decides where
    // creation starts; the chain is listed leaf first, so that at least the insertion is the
    // hard way round.
    for (const Case& c : {Case{cap, 0}, Case{cap + 1, 1}, Case{100000, 1}}) {
        SCOPED_TRACE(c.length);
        std::vector<BoneSpec> bones;
        for (int i = c.length - 1; i >= 0; --i)
            bones.push_back({"b" + std::to_string(i), i ? "b" + std::to_string(i - 1) : ""});
        registerFigure("chain", bones);
        test::LogCapture log;
        Armature* armature = Armature::create("chain");
        const std::string lines = log.take();
        // One line for the whole cut, not one for each dropped bone: a chain of 100000 must log no
        // more than one that is a single bone too long.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), c.linesWanted) << lines;
        ASSERT_NE(armature, nullptr);
        const int kept = std::min(c.length, cap);
        EXPECT_EQ(armature->getBoneDic().size(), static_cast<size_t>(kept));
        EXPECT_EQ(armature->getChildrenCount(), kept);
        // Names count from 0, so the last bone kept is one below the number kept, and it sits
        // exactly at the deepest level allowed.
        Bone* deepest = armature->getBone("b" + std::to_string(kept - 1));
        ASSERT_NE(deepest, nullptr);
        EXPECT_EQ(levelsOf(deepest), kept);
        // For the longer chains this is the first bone cut off; for the chain that just fits it
        // was not in the data at all.
        EXPECT_EQ(armature->getBone("b" + std::to_string(kept)), nullptr);
        armature->update(kFrame);
        // Destroys this case's armature before the next chain is built.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(ArmatureRuntimeTest, AddingOrMovingBonesPastTheCapOrUnderThemselvesIsRefusedWithOneLine)
{
    constexpr int cap = Armature::kMaxBoneDepth;
    std::vector<BoneSpec> bones;
    for (int i = 0; i < cap; ++i)
        bones.push_back({"b" + std::to_string(i), i ? "b" + std::to_string(i - 1) : ""});
    bones.push_back({"side", ""});
    bones.push_back({"sideChild", "side"});
    registerFigure("chain", bones);
    Armature* armature = Armature::create("chain");
    const std::string deepest = "b" + std::to_string(cap - 1);
    // This bone sits at level cap - 1, so there is room for exactly one more level below it.
    const std::string nextToDeepest = "b" + std::to_string(cap - 2);
    Bone* side = armature->getBone("side");
    Bone* top = armature->getBone("b0");

    struct Case {
        const char* what;
        std::function<void()> act;
        int lines;
    };
    // The cases run in this order on one armature. "side" is refused because its child would land
    // one level past the cap, so the child must still hang under it at that point; the last case
    // then moves the child alone, which fits.
    const Case cases[] = {
        {"a bone added under the deepest", [&] { armature->addBone(Bone::create("extra"), deepest); }, 1},
        {"a bone added above it", [&] { armature->addBone(Bone::create("fits"), nextToDeepest); }, 0},
        {"a two-level subtree moved under the next-to-deepest",
         [&] { armature->changeBoneParent(side, nextToDeepest); }, 1},
        {"the top moved under its own descendant", [&] { armature->changeBoneParent(top, "b5"); }, 1},
        {"a bone moved under itself", [&] { armature->changeBoneParent(side, "side"); }, 1},
        {"a leaf moved under the next-to-deepest",
         [&] { armature->changeBoneParent(armature->getBone("sideChild"), nextToDeepest); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        c.act();
        EXPECT_EQ(log.lineCount(), c.lines);
    }
    // A refused bone must not stay in the dictionary either, where it could be found without being
    // part of the tree.
    EXPECT_EQ(armature->getBone("extra"), nullptr);
    EXPECT_EQ(parentOf(armature, "fits"), nextToDeepest);
    EXPECT_EQ(parentOf(armature, "side"), "-");
    EXPECT_TRUE(armature->getTopBoneList().contains(side)) << "a refused move leaves the bone where it was";
    EXPECT_EQ(parentOf(armature, "b0"), "-");
    EXPECT_EQ(parentOf(armature, "sideChild"), nextToDeepest);
    armature->update(kFrame);
}

// Bones, armatures and players made with new and never initialised, as a script's new leaves
// them: what would reach the parts their init makes changes nothing and answers none, and neither
// an armature nor a tween takes such a bone.
TEST_F(ArmatureRuntimeTest, PartsOnlyInitMakesAreNotReachedBeforeIt)
{
    auto* bare = new Bone();
    // Hands the reference from new to the pool, so the bone needs no release at the end.
    bare->autorelease();
    EXPECT_FALSE(bare->hasParts());
    Armature* armature = Armature::create();
    bare->updateZOrder();
    bare->setColor(engine::Color3B::RED);
    bare->setOpacity(100);
    bare->addDisplay(engine::Node::create(), 0);
    bare->changeDisplayWithIndex(0, true);
    bare->changeDisplayWithName("x", true);
    bare->removeDisplay(0);
    // Refused like the rest: the bone still answers with no armature further down.
    bare->setArmature(armature);
    bare->update(kFrame);
    EXPECT_EQ(bare->getLocalZOrder(), 0);
    EXPECT_EQ(bare->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bare->getDisplayRenderNodeType(), studio::DISPLAY_NONE);
    EXPECT_EQ(bare->getColliderDetector(), nullptr);
    EXPECT_EQ(bare->getArmature(), nullptr);
    {
        test::LogCapture log;
        armature->addBone(bare, "");
        EXPECT_EQ(log.lineCount(), 1);
    }
    // The refusal has to leave no trace on either side, neither in the armature's dictionary nor
    // in the bone's parent node.
    EXPECT_TRUE(armature->getBoneDic().empty());
    EXPECT_EQ(bare->getParent(), nullptr);
    auto* tween = new studio::Tween();
    // The tween reports the failure through its result; it was made with new and is released by
    // hand.
    EXPECT_FALSE(tween->init(bare));
    tween->release();
    // A parent bone lets such a child go as it lets any go.
    Bone* parent = Bone::create("parent");
    parent->addChildBone(bare);
    parent->removeChildBone(bare, true);
    EXPECT_EQ(bare->getParentBone(), nullptr);

    // An initialised bone joins an armature made with new, which has no data version yet.
    auto* bareArmature = new Armature();
    bareArmature->autorelease();
    Bone* bone = Bone::create("b");
    bone->setArmature(bareArmature);
    EXPECT_EQ(bone->getArmature(), bareArmature);
    // An armature made by create() has a data version; this one has no data, and the bone must
    // answer 0 instead of reading through a missing record.
    EXPECT_EQ(bone->getDataVersion(), 0.0f);
    bone->setLocalZOrder(3);
    EXPECT_EQ(bone->getLocalZOrder(), 3);
    // Unlinks the two before the pool lets them go, so that neither is destroyed while the other
    // still points at it.
    bone->setArmature(nullptr);

    // A player without an armature keeps its speed and plays nothing, also with movements to play.
    registerFigure("fig", {{"arm", ""}}, {eventMovement("wave", true)});
    auto* player = new studio::ArmatureAnimation();
    player->autorelease();
    player->setSpeedScale(2);
    EXPECT_EQ(player->getSpeedScale(), 1.0f);
    // With data in place the movement can be found, so what stops play() now is the missing
    // armature alone.
    player->setAnimationData(ArmatureDataManager::getInstance()->getAnimationData("fig"));
    player->play("wave");
    EXPECT_EQ(player->getCurrentMovementID(), "");
    player->playWithIndex(0);
    EXPECT_FALSE(player->isPlaying());
    player->update(kFrame);
}

// A player given to an armature is held by it and plays it; the one it replaces (which a script
// may keep) lets go of the armature, and so does the given one when the armature goes.
TEST_F(ArmatureRuntimeTest, GivenPlayerIsHeldAndPlaysTheArmatureWhileTheReplacedOneLetsGo)
{
    registerFigure("fig", {{"arm", ""}}, {eventMovement("wave", false)});
    Armature* armature = Armature::create("fig");
    armature->retain();
    studio::ArmatureAnimation* own = armature->getAnimation();
    // The armature drops its player when another is set; this reference keeps it alive for the
    // checks that follow.
    own->retain();
    // Made for another armature, as a script may make one.
    studio::ArmatureAnimation* player = studio::ArmatureAnimation::create(Armature::create("fig"));
    player->retain();
    player->setAnimationData(own->getAnimationData());
    own->play("wave");
    // Taken before the player is handed over, so that the check below shows the armature adding
    // exactly one reference.
    const unsigned int held = player->getReferenceCount();

    armature->setAnimation(player);
    // A null player is ignored: the armature keeps the one it has.
    armature->setAnimation(nullptr);
    EXPECT_EQ(armature->getAnimation(), player);
    EXPECT_EQ(player->getReferenceCount(), held + 1);
    EXPECT_EQ(player->getArmature(), armature);
    EXPECT_EQ(own->getArmature(), nullptr);
    // The movement started above ends with the replacement; without an armature to pose, the old
    // player cannot start it again either.
    EXPECT_FALSE(own->isPlaying());
    own->play("wave");
    own->update(kFrame);
    EXPECT_FALSE(own->isPlaying());

    // The bones report their frame events to the player that now plays them.
    EventLog log(armature);
    player->play("wave");
    // Two steps more than the movement needs, to show that nothing is raised after the end.
    log.step(12);
    EXPECT_EQ(log.events, (std::vector<std::string>{"0 arm:k0@0", "0 start wave", "5 arm:k5@5", "8 arm:k8@8",
                                                    "10 complete wave"}));

    // Drops the pool's reference, so that the release below is the last one and the armature
    // really goes. The player lives on through the reference taken at the start and must have
    // forgotten the armature by then.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    armature->release();
    EXPECT_EQ(player->getArmature(), nullptr);
    player->play("wave");
    player->update(kFrame);
    EXPECT_FALSE(player->isPlaying());
    player->release();
    own->release();
}

// ---- [Playback and events] ----------------------------------------------------------------------

TEST_F(ArmatureRuntimeTest, SteppedFramesDeliverFrameEventsBeforeMovementEventsInTimelineOrder)
{
    struct Case {
        const char* what;
        bool loop;
        float speed;
        int steps;
        // On a repeat, the first key's event comes one step after the loop event (10, then 11),
        // while at the start it comes with play() itself. At speed 4 the time goes 4, 8, 12: step
        // 2 passes both keys, and step 3 passes the end.
        std::vector<std::string> events;
    };
    // A blend-in of 0 frames is over at the play itself (step 0); then the played time is the step.
    const Case cases[] = {
        {"once",
         false,
         1,
         12,
         {"0 arm:k0@0", "0 start wave", "5 arm:k5@5", "8 arm:k8@8", "10 complete wave"}},
        {"looping",
         true,
         1,
         21,
         {"0 arm:k0@0", "0 start wave", "5 arm:k5@5", "8 arm:k8@8", "10 loop wave", "11 arm:k0@0",
          "15 arm:k5@5", "18 arm:k8@8", "20 loop wave", "21 arm:k0@0"}},
        // Each step moves four frames: key frames 5 and 8 pass in one step.
        {"a step over two key frames",
         false,
         4,
         4,
         {"0 arm:k0@0", "0 start wave", "2 arm:k5@5", "2 arm:k8@8", "3 complete wave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registerFigure("fig", {{"arm", ""}}, {eventMovement("wave", c.loop)});
        Armature* armature = Armature::create("fig");
        EventLog log(armature);
        armature->getAnimation()->setSpeedScale(c.speed);
        armature->getAnimation()->play("wave");
        log.step(c.steps);
        EXPECT_EQ(log.events, c.events);
        // The name of the current movement is emptied once it has run out; a looping one keeps it.
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), c.loop ? "wave" : "");
    }
}

TEST_F(ArmatureRuntimeTest, ListenersStartingMovementsGetNoFrameEventsFromThatStart)
{
    MovementSpec other{"other", 11, false, 0, 10};
    // The first key has an event of its own, so its absence from the expected log means that it
    // was held back and not that there was none.
    other.tracks = {{"arm", {{0, 0, "o0"}, {10, 10}}}};
    registerFigure("fig", {{"arm", ""}}, {eventMovement("wave", false), other});
    Armature* armature = Armature::create("fig");
    EventLog log(armature);
    // Started from a frame listener, a movement raises no frame events of its start; started from a
    // movement listener, its first key frame's event comes with its start.
    log.onFrame = [&](const std::string& name) {
        if (name == "k5")
            armature->getAnimation()->play("other");
    };
    log.onMovement = [&](MovementEventType type, const std::string& id) {
        if (type == MovementEventType::COMPLETE && id == "other")
            armature->getAnimation()->play("wave");
    };
    armature->getAnimation()->play("wave");
    log.step(20);
    const std::vector<std::string> expected = {"0 arm:k0@0",    "0 start wave",      "5 arm:k5@5",
                                               "5 start other", "15 complete other", "15 arm:k0@0",
                                               "15 start wave", "20 arm:k5@5",       "20 start other"};
    // "wave" is cut off at 5, so its k8 and its completion do not appear. "other" runs from 5 to
    // 15, its completion starts "wave" again, and k5 comes round at 20.
    EXPECT_EQ(log.events, expected);
}

TEST_F(ArmatureRuntimeTest, MovementListsPlayInOrderAndBadIndexesAreIgnored)
{
    // A body of two frames, so each movement in a list completes two steps after it starts.
    MovementSpec a{"a", 3, false, 0, 2};
    a.tracks = {{"arm", {{0, 1}, {2, 2}}}};
    MovementSpec b{"b", 3, false, 0, 2};
    b.tracks = {{"arm", {{0, 3}, {2, 4}}}};
    struct Case {
        const char* what;
        std::function<void(studio::ArmatureAnimation*)> start;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"names once",
         [](studio::ArmatureAnimation* player) {
             player->playWithNames({"a", "b"}, -1, false);
         },
         {"0 start a", "2 complete a", "2 start b", "4 complete b"}},
        {"names looping",
         [](studio::ArmatureAnimation* player) {
             player->playWithNames({"a", "b"}, -1, true);
         },
         {"0 start a", "2 complete a", "2 start b", "4 complete b", "4 start a", "6 complete a", "6 start b",
          "8 complete b", "8 start a"}},
        {"indexes, the bad ones left out",
         [](studio::ArmatureAnimation* player) {
             // The indexes 7 and -1 name no movement and are dropped; 1 and 0 remain in the order
             // given, so "b" plays before "a".
             player->playWithIndexes({7, 1, -1, 0}, -1, false);
         },
         {"0 start b", "2 complete b", "2 start a", "4 complete a"}},
        {"an index past the names", [](studio::ArmatureAnimation* player) { player->playWithIndex(2); }, {}},
        {"a negative index", [](studio::ArmatureAnimation* player) { player->playWithIndex(-1); }, {}},
        {"a good index",
         [](studio::ArmatureAnimation* player) { player->playWithIndex(1); },
         {"0 start b", "2 complete b"}},
        {"indexes all bad",
         [](studio::ArmatureAnimation* player) {
             player->playWithIndexes({5, 9});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registerFigure("fig", {{"arm", ""}}, {a, b});
        Armature* armature = Armature::create("fig");
        EventLog log(armature);
        c.start(armature->getAnimation());
        // One step short of 10, where the looping list would complete "a" for the third time.
        log.step(9);
        EXPECT_EQ(log.events, c.events);
    }
}

TEST_F(ArmatureRuntimeTest, GotoAndPlayJumpsSilentlyAndStaysInsideTheMovement)
{
    // A single frame: the position is worked out as index / (duration - 1), which would divide by
    // zero here.
    MovementSpec still{"still", 1, false, 0, 0};
    still.tracks = {{"arm", {{0, 7}}}};
    MovementSpec walk{"walk", 30, false, 0, 0};
    walk.tracks = {{"arm", {{0, 0, "k0"}, {5, 50, "k5"}, {29, 290}}}};
    registerFigure("fig", {{"arm", ""}}, {still, walk});
    Armature* armature = Armature::create("fig");
    EventLog log(armature);
    studio::ArmatureAnimation* player = armature->getAnimation();

    player->play("walk");
    log.step(1);
    // What follows must show the events of the jump alone.
    log.events.clear();
    player->gotoAndPlay(10);
    EXPECT_FLOAT_EQ(player->getCurrentPercent(), 10.0f / 29.0f);
    // Valid indexes run from 0 to 29, so 30 is the first one too high. A refused jump leaves the
    // clock where it stood.
    for (int outside : {-1, 30, 1000})
        player->gotoAndPlay(outside);
    EXPECT_FLOAT_EQ(player->getCurrentPercent(), 10.0f / 29.0f);
    log.step(1);
    EXPECT_EQ(log.events, std::vector<std::string>{}) << "frames jumped over raise no events";
    // The clock stands at 30 * 10/29 of a 30-frame body; one step on, the played time is 29/30 of
    // that plus one, between key frames 5 (x 50) and 29 (x 290).
    const float played = 29.0f * (30.0f * 10.0f / 29.0f + 1.0f) / 30.0f;
    // In numbers the played time is 10 + 29/30, about 10.967, and x is 50 + 5.967 * 10, about
    // 109.67.
    EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, 50.0f + (played - 5.0f) * 10.0f, 1e-3f);

    player->play("still");
    player->gotoAndPlay(0);
    player->gotoAndPause(0);
    log.step(2);
    // The one-frame movement must give neither infinity nor a value that is not a number, whether
    // played or paused, and must still show its single key.
    EXPECT_TRUE(std::isfinite(player->getCurrentPercent()));
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTweenData()->x, 7.0f);
    EXPECT_TRUE(std::isfinite(armature->getBone("arm")->getWorldInfo()->x));
}

TEST_F(ArmatureRuntimeTest, SpeedScaleReachesChildArmaturesTimesTheirMovementScale)
{
    MovementSpec childMove{"spin", 11, true, 0, 10, 0.5f};
    childMove.tracks = {{"blade", {{0, 0}, {10, 10}}}};
    registerFigure("child", {{"blade", ""}}, {childMove});
    MovementSpec parentMove{"run", 11, true, 0, 10, 3.0f};
    // The key at frame 0 names the child's movement, so playing "run" is enough to start "spin".
    parentMove.tracks = {{"holder", {{0, 0, "", true, 0, "spin"}, {10, 10}}}};
    registerFigure("parent", {{"holder", ""}}, {parentMove});

    Armature* parent = Armature::create("parent");
    Bone* holder = parent->getBone("holder");
    // The link is made from both sides, here to the bone and below from it, and has to stand
    // before play(), which already acts on the first key.
    Armature* child = Armature::create("child", holder);
    holder->setChildArmature(child);

    parent->getAnimation()->play("run");
    EXPECT_EQ(child->getAnimation()->getCurrentMovementID(), "spin") << "started by the key frame";
    // The child takes the parent's speed with its movement scale applied, 1 * 3. Its own scale of
    // 0.5 then gives the 1.5 it really runs at.
    EXPECT_FLOAT_EQ(child->getAnimation()->getSpeedScale(), 3.0f);
    EXPECT_FLOAT_EQ(child->getAnimation()->getProcessScale(), 1.5f);

    // The change must reach a child that is already playing: 2 * 3 = 6 for its speed and 6 * 0.5 =
    // 3 for the rate, which its bones' tweens take over too.
    parent->getAnimation()->setSpeedScale(2.0f);
    EXPECT_FLOAT_EQ(child->getAnimation()->getSpeedScale(), 6.0f);
    EXPECT_FLOAT_EQ(child->getAnimation()->getProcessScale(), 3.0f);
    EXPECT_FLOAT_EQ(child->getBone("blade")->getTween()->getProcessScale(), 3.0f);
}

// ---- [Frame tween] ------------------------------------------------------------------------------

TEST_F(ArmatureRuntimeTest, TweenInterpolatesBetweenKeyFramesOrHoldsWithoutTween)
{
    struct Case {
        const char* what;
        bool firstIsTween;
        int firstDisplay, secondDisplay;
        float xAtFive, xAtTen;
    };
    // A hidden key has no pose worth moving from or to, so the bone takes the visible one of the
    // two for the whole stretch: x is 100 when the first key is hidden and 0 when the second is.
    const Case cases[] = {
        {"linear", true, 0, 0, 50.0f, 100.0f},
        {"no tween on the first key", false, 0, 0, 0.0f, 100.0f},
        {"first key hides the bone: the pose jumps to the next key", true, -1, 0, 100.0f, 100.0f},
        {"next key hides the bone: the pose holds", true, 0, -1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MovementSpec slide{"slide", 11, false, 0, 10};
        slide.tracks = {
            {"arm", {{0, 0, "", c.firstIsTween, c.firstDisplay}, {10, 100, "", true, c.secondDisplay}}}};
        registerFigure("fig", {{"arm", ""}}, {slide});
        Armature* armature = Armature::create("fig");
        EventLog log(armature);
        armature->getAnimation()->play("slide");
        log.step(5);
        EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, c.xAtFive, 1e-3f);
        // Fifteen steps in all on a body of ten frames, so this is the pose left standing after
        // the movement has run out.
        log.step(10);
        EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, c.xAtTen, 1e-3f) << "at the last key";
    }
}

TEST_F(ArmatureRuntimeTest, ColouredKeysTweenEachChannelFromTheirOwnValue)
{
    MovementSpec tint{"tint", 11, false, 0, 10};
    tint.tracks = {{"arm", {{0, 0}, {10, 100}}}};
    registerFigure("fig", {{"arm", ""}}, {tint});
    studio::MovementBoneData* track =
        ArmatureDataManager::getInstance()->getAnimationData("fig")->getMovement("tint")->getMovementBoneData(
            "arm");
    const int channels[2][4] = {{200, 10, 100, 250}, {100, 110, 40, 0}};
    for (int k = 0; k < 2; ++k) {
        // KeySpec has no colours, so they are written into the registered key itself, before the
        // armature is created from it.
        studio::FrameData* key = track->getFrameData(k);
        key->isUseColorInfo = true;
        key->a = channels[k][0], key->r = channels[k][1], key->g = channels[k][2], key->b = channels[k][3];
    }
    Armature* armature = Armature::create("fig");
    EventLog log(armature);
    armature->getAnimation()->play("tint");
    log.step(5);
    const studio::FrameData* pose = armature->getBone("arm")->getTweenData();
    // Halfway each channel is the mean of its own two values, rising or falling: a (200 + 100) / 2
    // = 150, r (10 + 110) / 2 = 60, g (100 + 40) / 2 = 70 and b (250 + 0) / 2 = 125.
    EXPECT_NEAR(pose->x, 50.0f, 1e-3f) << "halfway";
    EXPECT_EQ(pose->a, 150);
    EXPECT_EQ(pose->r, 60);
    EXPECT_EQ(pose->g, 70);
    EXPECT_EQ(pose->b, 125);
}

TEST_F(ArmatureRuntimeTest, BlendInEasesFromThePreviousPoseIntoTheFirstKey)
{
    MovementSpec left{"left", 11, false, 0, 10};
    left.tracks = {{"arm", {{0, 0}, {10, 0}}}};
    MovementSpec right{"right", 11, false, 10, 10};
    right.tracks = {{"arm", {{0, 100}, {10, 100}}}};
    registerFigure("fig", {{"arm", ""}}, {left, right});
    Armature* armature = Armature::create("fig");
    EventLog log(armature);
    armature->getAnimation()->play("left");
    log.step(2);
    // A tween told to blend in shows, before any step, where the bone was.
    studio::MovementBoneData* rightTrack = ArmatureDataManager::getInstance()
                                               ->getAnimationData("fig")
                                               ->getMovement("right")
                                               ->getMovementBoneData("arm");
    armature->getBone("arm")->getTween()->play(rightTrack, 10, 10, 0, 0);
    EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, 0.0f, 1e-3f);
    // Puts the bone back under a movement that holds x at 0, so that the blend-in measured next
    // starts from a known pose.
    armature->getAnimation()->play("left");
    log.step(2);
    armature->getAnimation()->play("right");
    for (int frame = 1; frame <= 10; ++frame) {
        log.step(1);
        // The blend-in follows the first quarter of a sine, quick at first and slow at the end:
        // frame 5 stands at about 70.7, where an even blend would stand at 50.
        const float expected = 100.0f * static_cast<float>(std::sin(frame / 10.0 * M_PI / 2));
        EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, frame == 10 ? 100.0f : expected, 1e-2f)
            << frame;
    }
}

TEST_F(ArmatureRuntimeTest, StalledFramesAndPausesLeaveThePoseWhereItWas)
{
    MovementSpec slide{"slide", 11, false, 0, 10};
    slide.tracks = {{"arm", {{0, 0}, {10, 100}}}};
    registerFigure("fig", {{"arm", ""}}, {slide});
    Armature* armature = Armature::create("fig");
    EventLog log(armature);
    studio::ArmatureAnimation* player = armature->getAnimation();
    player->play("slide");
    log.step(3);
    auto x = [&] { return armature->getBone("arm")->getTweenData()->x; };
    EXPECT_NEAR(x(), 30.0f, 1e-3f);
    const float percent = player->getCurrentPercent();
    // Taken as time, 1.5 seconds would be 90 frames and would run past the end of this movement of
    // 10.
    armature->update(1.5f);
    EXPECT_FLOAT_EQ(player->getCurrentPercent(), percent) << "a frame over a second is dropped";
    EXPECT_NEAR(x(), 30.0f, 1e-3f);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    log.step(3);
    EXPECT_NEAR(x(), 30.0f, 1e-3f);
    player->resume();
    log.step(2);
    // Neither the dropped frame nor the paused steps count: 3 + 2 = 5 frames played give x 50.
    EXPECT_NEAR(x(), 50.0f, 1e-3f);
}

TEST_F(ArmatureRuntimeTest, BlendInTurnsTheShortWayWhileKeyFramesTurnAsWritten)
{
    // Key frames at 170 and -170 degrees turn through 340 degrees; a blend-in from 170 into a
    // first key at -170 turns through 20.
    MovementSpec hold{"hold", 11, false, 0, 10};
    // Both keys are at 170, so the pose stands still and the blend-in has a fixed angle to start
    // from.
    hold.tracks = {{"arm", {{0, 0, "", true, 0, "", 170}, {10, 0, "", true, 0, "", 170}}}};
    MovementSpec swing{"swing", 11, false, 10, 10};
    swing.tracks = {{"arm", {{0, 0, "", true, 0, "", -170}, {10, 0, "", true, 0, "", 170}}}};
    registerFigure("fig", {{"arm", ""}}, {hold, swing});
    Armature* armature = Armature::create("fig");
    EventLog log(armature);
    auto degrees = [&] {
        return armature->getBone("arm")->getTweenData()->skewX / studio::kDegreesToRadians;
    };
    armature->getAnimation()->play("hold");
    log.step(2);
    EXPECT_NEAR(degrees(), 170.0f, 1e-2f);
    armature->getAnimation()->play("swing");
    log.step(5);
    // -170 is the same direction as 190, so the short way goes up by 20. The sine is about 0.707
    // at the halfway point, which gives about 184.1.
    EXPECT_NEAR(degrees(), 170.0f + 20.0f * static_cast<float>(std::sin(0.5 * M_PI / 2)), 1e-2f);
    log.step(5 + 5);
    // Five steps finish the blend-in and five more reach the middle of the body. There the angle
    // is -170 + 170 = 0, which lies on the long way round; the short way would pass through 180.
    EXPECT_NEAR(degrees(), -170.0f + 340.0f * 0.5f, 1e-2f) << "halfway between the key frames";
}

} // namespace
