// Animations and the animation state: curves, the short way round, events across a loop and at
// the ends of the passed span, attachment keys, deforms, timelines of no frames, crossfade alphas,
// queued entries and listeners that replace their own track.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SkeletonTestSupport.h"

namespace {

using skeletontest::read;

// Bones root and b, slots s (on b, showing box) and t; events e1 and e2.
std::string skeletonWith(const std::string& animations)
{
    // Bone b's setup rotation of 5 and scaleX of 2 differ from the neutral 0 and 1 on purpose: a
    // key that replaced the setup value instead of building on it would give another number. Slot
    // s comes before t, which is the setup draw order and makes s slot 0.
    return "{'bones':[{'name':'root'},{'name':'b','parent':'root','rotation':5,'scaleX':2}],"
           "'slots':[{'name':'s','bone':'b','attachment':'box'},{'name':'t','bone':'b'}],"
           "'skins':{'default':{'s':{'box':{'type':'boundingbox','vertices':[0,0,1,1]},"
           "'other':{'type':'boundingbox','vertices':[0,0]}}}},"
           "'events':{'e1':{'int':1,'string':'one'},'e2':{}},"
           "'animations':" +
           animations + "}";
}

TEST(SkeletonCurves, BezierTablesFollowTheirControlPoints)
{
    // Two frames leave one curve between them, index 0, which each call below sets anew.
    spRotateTimeline* timeline = spRotateTimeline_create(2);
    // With control points at (0, 0) and (1, 1) the Bezier is the straight line, so the percent
    // that comes back must equal the one put in.
    spCurveTimeline_setCurve(&timeline->super, 0, 0, 0, 1, 1);
    // The float sum of 0.05 steps need not land on 1 exactly, so the samples end near 1, not
    // surely at it.
    for (float p = 0; p <= 1.0f; p += 0.05f)
        EXPECT_NEAR(spCurveTimeline_getCurvePercent(&timeline->super, 0, p), p, 1e-5) << p;
    // Both control points sit at x 0.25, so the curve climbs early and is above the line at the
    // halfway point.
    spCurveTimeline_setCurve(&timeline->super, 0, 0.25f, 0.1f, 0.25f, 1);
    EXPECT_GT(spCurveTimeline_getCurvePercent(&timeline->super, 0, 0.5f), 0.5f);
    // A stepped curve holds the earlier key until the next one is reached: its percent is 0 even
    // at 0.7.
    spCurveTimeline_setStepped(&timeline->super, 0);
    EXPECT_EQ(spCurveTimeline_getCurvePercent(&timeline->super, 0, 0.7f), 0);
    spTimeline_dispose(&timeline->super.super);
}

TEST(SkeletonAnimations, BoneKeysAreRelativeToTheSetupPoseAndTurnTheShortWay)
{
    // Rotation is added to the setup's 5 and scale multiplies the setup's (2, 1). At time 0 that
    // gives 5 + 10 = 15 and 2 * 1 = 2. Halfway, the turn from 10 to 350 is -20 degrees, so the
    // angle is 10 - 10 = 0 and the rotation 5. The first translate key names no y, which counts as
    // 0, so y is 1 halfway.
    auto loaded =
        read(skeletonWith("{'turn':{'bones':{'b':{'rotate':[{'time':0,'angle':10},{'time':1,'angle':350}],"
                          "'scale':[{'time':0,'x':1,'y':1},{'time':1,'y':3}],"
                          "'translate':[{'time':0,'x':4},{'time':1,'x':8,'y':2}]}}}}"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spAnimation* turn = spSkeletonData_findAnimation(loaded->data, "turn");
    spBone* bone = spSkeleton_findBone(loaded->skeleton, "b");
    const struct {
        float time, rotation, scaleX, scaleY, x, y;
    } cases[] = {
        {0, 15, 2, 1, 4, 0},
        {0.5f, 5, 1, 2, 6, 1}, // 10 to 350 passes through 0, not 180
        {1, -5, 0, 3, 8, 2},   // a missing x scales to 0
        {3, -5, 0, 3, 8, 2},   // after the last key: the last key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Each case starts from the setup pose, so that nothing left by the case before can hide a
        // value that was not written.
        spSkeleton_setToSetupPose(loaded->skeleton);
        // A last time of -1 lies before the first key, so no key counts as passed. Looping is off:
        // with it, time 3 would wrap round in the one-second animation instead of holding the last
        // key.
        spAnimation_apply(turn, loaded->skeleton, -1, c.time, 0, nullptr, nullptr);
        EXPECT_NEAR(bone->rotation, c.rotation, 1e-3);
        EXPECT_NEAR(bone->scaleX, c.scaleX, 1e-5);
        EXPECT_NEAR(bone->scaleY, c.scaleY, 1e-5);
        EXPECT_NEAR(bone->x, c.x, 1e-5);
        EXPECT_NEAR(bone->y, c.y, 1e-5);
    }
    // Mixing moves part of the way.
    spSkeleton_setToSetupPose(loaded->skeleton);
    // At time 1 the full pose has x at 8; from the setup's 0, an alpha of 0.25 reaches 0 + 8 *
    // 0.25 = 2.
    spAnimation_mix(turn, loaded->skeleton, -1, 1, 0, nullptr, nullptr, 0.25f);
    EXPECT_NEAR(bone->x, 2, 1e-5);

    // A scale timeline keyed in code: (1, 1) at 0 and (3, 5) at 2, halfway at 1, times the setup.
    spScaleTimeline* scale = spScaleTimeline_create(2);
    // Bone 1 is b, the second in the skeleton's list; root is 0.
    scale->boneIndex = 1;
    spScaleTimeline_setFrame(scale, 0, 0, 1, 1);
    spScaleTimeline_setFrame(scale, 1, 2, 3, 5);
    spSkeleton_setToSetupPose(loaded->skeleton);
    spTimeline_apply(&scale->super.super, loaded->skeleton, -1, 1, nullptr, nullptr, 1);
    // Halfway between the keys the scale is (2, 3), and the setup's (2, 1) makes it (4, 3).
    EXPECT_NEAR(bone->scaleX, 2 * 2, 1e-5);
    EXPECT_NEAR(bone->scaleY, 3, 1e-5);
    spTimeline_dispose(&scale->super.super);
}

// Applies the animation over the span from lastTime to time and returns what fired, in order, as
// "name@float". The test data gives each key its own time as its float, so the text tells apart
// two keys of the same event.
std::vector<std::string> fired(spAnimation* animation, spSkeleton* skeleton, float lastTime, float time,
                               int loop)
{
    // Sized by the capacity the animation reports; the one extra place keeps data() a usable
    // buffer for an animation without events.
    std::vector<spEvent*> events(static_cast<size_t>(spAnimation_getEventCapacity(animation)) + 1);
    int count = 0;
    spAnimation_apply(animation, skeleton, lastTime, time, loop, events.data(), &count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char text[64];
        // %g drops trailing zeros and float noise: 2 prints as "2" and 1.95f as "1.95", which the
        // expected names rely on.
        snprintf(text, sizeof(text), "%s@%g", events[static_cast<size_t>(i)]->data->name,
                 static_cast<double>(events[static_cast<size_t>(i)]->floatValue));
        names.push_back(text);
    }
    return names;
}

TEST(SkeletonAnimations, EventsFireOncePerPassedKeyAcrossLoops)
{
    auto loaded =
        read(skeletonWith("{'walk':{'events':[{'time':0.05,'name':'e1','float':0.05},"
                          "{'time':1.0,'name':'e2','float':1},{'time':1.95,'name':'e1','float':1.95},"
                          "{'time':2.0,'name':'e2','float':2}]}}"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spAnimation* walk = spSkeletonData_findAnimation(loaded->data, "walk");
    ASSERT_FLOAT_EQ(walk->duration, 2);
    using Names = std::vector<std::string>;
    // The animation lasts 2 seconds, so 2.1 wraps to 0.1. The span is then 1.9 to the end,
    // followed by the start to 0.1, and the events must come in that order.
    EXPECT_EQ(fired(walk, loaded->skeleton, 1.9f, 2.1f, 1), (Names{"e1@1.95", "e2@2", "e1@0.05"}));
    // The span leaves out its start and takes in its end: the key at 1.0 is skipped, the one at
    // 1.95 fires.
    EXPECT_EQ(fired(walk, loaded->skeleton, 1.0f, 1.95f, 0), (Names{"e1@1.95"})); // at lastTime: not again
    EXPECT_EQ(fired(walk, loaded->skeleton, -1, 0.04f, 0), (Names{}));
    // Without looping, time past the end adds nothing, and the key at 2.0 belongs to the span
    // before.
    EXPECT_EQ(fired(walk, loaded->skeleton, 2.0f, 2.5f, 0), (Names{}));

    // Events take the event's defaults where the key says nothing.
    std::vector<spEvent*> events(8);
    // The count starts at zero because apply adds to it as it writes events.
    int count = 0;
    spAnimation_apply(walk, loaded->skeleton, 0, 0.06f, 0, events.data(), &count);
    ASSERT_EQ(count, 1);
    // The key at 0.05 gives a float but no int or string, so these two come from the definition of
    // e1.
    EXPECT_EQ(events[0]->intValue, 1);
    EXPECT_STREQ(events[0]->stringValue, "one");
}

TEST(SkeletonAnimations, KeyTimelinesSetOnlyKeysNotPassedBefore)
{
    auto loaded = read(
        skeletonWith("{'swap':{'slots':{'s':{'attachment':[{'time':0,'name':'other'},{'time':1,'name':null}],"
                     "'color':[{'time':0,'color':'ff000000'},{'time':1,'color':'00ff00ff'}]}},"
                     "'bones':{'b':{'flipX':[{'time':0.5,'x':true}]}},"
                     "'drawOrder':[{'time':0,'offsets':[{'slot':'s','offset':1}]},{'time':1}]}}"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spAnimation* swap = spSkeletonData_findAnimation(loaded->data, "swap");
    spSkeleton* skeleton = loaded->skeleton;
    spSlot* s = spSkeleton_findSlot(skeleton, "s");

    // A quarter of the way from (1, 0, 0, 0) to (0, 1, 0, 1) the red is 0.75 and the alpha 0.25.
    // The draw order key moves s one place back, behind t, and the flip key at 0.5 is not reached
    // yet.
    spAnimation_apply(swap, skeleton, -1, 0.25f, 0, nullptr, nullptr);
    EXPECT_STREQ(s->attachment->name, "other");
    EXPECT_EQ(skeleton->drawOrder[0], spSkeleton_findSlot(skeleton, "t"));
    EXPECT_EQ(skeleton->drawOrder[1], s);
    EXPECT_NEAR(s->r, 0.75f, 1e-5);
    EXPECT_NEAR(s->a, 0.25f, 1e-5);
    EXPECT_EQ(spSkeleton_findBone(skeleton, "b")->flipX, 0);

    // Taking the attachment away by hand makes a repeat visible: if the next apply ran the key at
    // 0 again, "other" would come back.
    spSlot_setAttachment(s, nullptr);
    spAnimation_apply(swap, skeleton, 0.25f, 0.6f, 0, nullptr, nullptr);
    EXPECT_EQ(s->attachment, nullptr); // the key at 0 was passed before
    EXPECT_EQ(spSkeleton_findBone(skeleton, "b")->flipX, 1);
    // This span passes the keys at 1. The draw order key there has no offsets, which means the
    // setup order.
    spAnimation_apply(swap, skeleton, 0.6f, 1.5f, 0, nullptr, nullptr);
    EXPECT_EQ(s->attachment, nullptr);
    EXPECT_EQ(skeleton->drawOrder[0], s); // back to the setup order

    // Mixed, the colour moves part of the way from (0, 1, 0, 1) to the key's (0.5, 0.5, 0, 0.5).
    spAnimation_mix(swap, skeleton, -1, 0.5f, 0, nullptr, nullptr, 0.5f);
    EXPECT_NEAR(s->r, 0.25f, 1e-5);
    EXPECT_NEAR(s->g, 0.75f, 1e-5);
    EXPECT_NEAR(s->a, 0.75f, 1e-5);
}

// Feeds empty timelines, keys that share one time, and a number too large for a float. Keys at the
// same time leave a span of zero length, where a plain interpolation would divide by zero.
TEST(SkeletonAnimations, DegenerateTimelinesLeaveFinitePoses)
{
    auto loaded = read(skeletonWith(
        "{'odd':{'bones':{'b':{'rotate':[],'translate':[{'time':1,'x':1},{'time':1,'x':5},{'time':1,'x':9}],"
        "'scale':[{'time':0.5,'x':1e39,'y':2},{'time':0.5,'x':2,'y':2}]}},"
        "'slots':{'s':{'color':[],'attachment':[]}},'drawOrder':[],'events':[],"
        "'ffd':{'default':{'s':{'box':[]}}}}}"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spAnimation* odd = spSkeletonData_findAnimation(loaded->data, "odd");
    spBone* bone = spSkeleton_findBone(loaded->skeleton, "b");
    // The times lie before the first key, on the shared times 0.5 and 1, between them and far past
    // the end.
    for (float time : {-1.0f, 0.0f, 0.5f, 0.99f, 1.0f, 7.0f}) {
        spEvent* events[4];
        int count = 0;
        spAnimation_apply(odd, loaded->skeleton, -1, time, 1, events, &count);
        // The world transform is computed from the local pose, so a NaN or infinity there would
        // spread into m00 and worldX, which are checked too.
        spSkeleton_updateWorldTransform(loaded->skeleton);
        for (float value :
             {bone->rotation, bone->x, bone->y, bone->scaleX, bone->scaleY, bone->m00, bone->worldX})
            EXPECT_TRUE(std::isfinite(value)) << time;
        EXPECT_EQ(count, 0);
    }
}

TEST(SkeletonAnimations, DeformKeysSetOrMixTheSlotsVertices)
{
    // No animation is needed from the data, since the timeline is built in code.
    auto loaded = read(skeletonWith("{}"));
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    spSlot* s = spSkeleton_findSlot(loaded->skeleton, "s");
    ASSERT_NE(s->attachment, nullptr);
    // Two vertices a key; the first key's 1e8 is where a full-alpha key taken as a mix of the
    // old and new values (1e8 + (v - 1e8)) loses the new value to rounding.
    spFFDTimeline* timeline = spFFDTimeline_create(3, 2);
    // Slot 0 is s. The timeline is tied to the attachment that s shows in the setup pose, so the
    // slot must keep showing it for the keys to take effect.
    timeline->slotIndex = 0;
    timeline->attachment = s->attachment;
    const float keys[3][2] = {{1e8f, 5}, {0, 1}, {2, 3}};
    // Key i stands at time i, so 1.5 is halfway between the second and third keys.
    for (int i = 0; i < 3; ++i)
        spFFDTimeline_setFrame(timeline, i, static_cast<float>(i), keys[i]);
    // Halfway from (0, 1) to (2, 3) is (1, 2). Mixed at 0.25 from the first key's 5, the second
    // value is 5 - 3 * 0.25 = 4.25 between the keys and 5 - 2 * 0.25 = 4.5 after the last. The 0
    // in the mixed rows is a filler that is not compared.
    const struct {
        const char* name;
        float time, alpha;
        float expected[2]; // each after a pose at the first key
    } cases[] = {
        {"between keys", 1.5f, 1, {1, 2}},
        {"after the last key", 3, 1, {2, 3}},
        {"mixed between keys", 1.5f, 0.25f, {0, 5 + (2 - 5) * 0.25f}},
        {"mixed after the last key", 3, 0.25f, {0, 5 + (3 - 5) * 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full-alpha apply at time 0 puts the slot at the first key, the known start that the
        // mixed cases move away from.
        spTimeline_apply(&timeline->super.super, loaded->skeleton, -1, 0, nullptr, nullptr, 1);
        // The count is of floats, not of x and y pairs.
        ASSERT_EQ(s->attachmentVerticesCount, 2);
        EXPECT_EQ(s->attachmentVertices[0], 1e8f);
        spTimeline_apply(&timeline->super.super, loaded->skeleton, -1, c.time, nullptr, nullptr, c.alpha);
        // The comparison is exact on purpose. Floats near 1e8 are 8 apart, so 1 - 1e8 rounds to
        // -1e8 and adding 1e8 gives 0 instead of 1. Mixed cases do start from 1e8 and round, so
        // their first value is left out.
        if (c.alpha == 1) {
            EXPECT_EQ(s->attachmentVertices[0], c.expected[0]);
        }
        EXPECT_FLOAT_EQ(s->attachmentVertices[1], c.expected[1]);
    }
    spTimeline_dispose(&timeline->super.super);
}

TEST(SkeletonAnimations, IkKeysMixTheConstraintAndSetTheBendOfTheKeyBefore)
{
    auto loaded = read("{'bones':[{'name':'root'},{'name':'a','parent':'root','length':3},"
                       "{'name':'t','parent':'root','x':5}],"
                       "'ik':[{'name':'k','bones':['a'],'target':'t'}]}");
    ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
    ASSERT_EQ(loaded->skeleton->ikConstraintCount, 1);
    spIkConstraint* constraint = loaded->skeleton->ikConstraints[0];
    spIkConstraintTimeline* timeline = spIkConstraintTimeline_create(2);
    timeline->ikConstraintIndex = 0;
    // The arguments after the timeline are the frame, its time, the mix and the bend. The mix is
    // interpolated, 0.25 + 0.5 * 0.5 = 0.5 at time 0.5, while the bend has no in-between and holds
    // the value of the key before.
    spIkConstraintTimeline_setFrame(timeline, 0, 0, 0.25f, 1);
    spIkConstraintTimeline_setFrame(timeline, 1, 1, 0.75f, -1);
    const struct {
        float time, alpha, mix;
        int bend;
    } cases[] = {
        {0.5f, 1, 0.5f, 1},
        {2, 1, 0.75f, -1},
        {0.5f, 0.5f, 1 + (0.5f - 1) * 0.5f, 1}, // from the setup mix of 1
        {1, 1, 0.75f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // The mix goes back to 1 for each case because a partial alpha starts from the current
        // value: 1 + (0.5 - 1) * 0.5 = 0.75.
        constraint->mix = 1;
        // No key has a bend of 0, so a bend that was not written shows up.
        constraint->bendDirection = 0;
        spTimeline_apply(&timeline->super.super, loaded->skeleton, -1, c.time, nullptr, nullptr, c.alpha);
        EXPECT_FLOAT_EQ(constraint->mix, c.mix);
        EXPECT_EQ(constraint->bendDirection, c.bend);
    }
    spTimeline_dispose(&timeline->super.super);
}

// ---- [Animation state] --------------------------------------------------------------------------

struct Recorder {
    std::vector<std::string> lines;
    // Optional reaction to a notification, with which a test changes the state from inside its own
    // callback.
    std::function<void(spAnimationState*, int, spEventType)> then;
};

// The listener for the whole state. It finds its recorder through rendererObject, so that must be
// set before anything can notify.
void record(spAnimationState* state, int track, spEventType type, spEvent* event, int loops)
{
    auto* recorder = static_cast<Recorder*>(state->rendererObject);
    // Indexed by the event type, so the order must match the values of spEventType.
    static const char* const kNames[] = {"start", "end", "complete", "event"};
    std::string line = std::string(kNames[type]) + " " + std::to_string(track);
    // The loop count is written just for completions, which keeps the other lines short and fixed.
    if (type == SP_ANIMATION_COMPLETE)
        line += " x" + std::to_string(loops);
    if (event)
        line += " " + std::string(event->data->name);
    recorder->lines.push_back(line);
    // The reaction runs after the line is stored, so notifications it causes are listed after the
    // one that caused them.
    if (recorder->then)
        recorder->then(state, track, type);
}

// A listener for a single entry. It writes the same word for each kind of notification, enough to
// show where it runs in relation to the state's listener.
void recordEntry(spAnimationState* state, int track, spEventType type, spEvent* event, int loops)
{
    static_cast<Recorder*>(state->rendererObject)->lines.push_back("entry");
    (void)track;
    (void)type;
    (void)event;
    (void)loops;
}

// Animations "a" (x to 0) and "b" (x to 10), one second each, and "many": 100 event keys.
const char* const kStateAnimations =
    "{'a':{'bones':{'b':{'translate':[{'time':0,'x':0},{'time':1,'x':0}]}}},"
    "'b':{'bones':{'b':{'translate':[{'time':0,'x':10},{'time':1,'x':10}]}}},"
    "'many':{'events':[%s]}}";

// Gives each test a fresh state over the three animations, with the recorder listening. The state
// refers to its data and the data to the loaded skeleton data, so they are made in that order and
// disposed in reverse.
class SkeletonState : public testing::Test {
protected:
    void SetUp() override
    {
        std::string keys;
        // All the keys share the time 0.5, so one apply has to deliver all 100.
        for (int i = 0; i < 100; ++i)
            keys += std::string(i ? "," : "") + "{'time':0.5,'name':'e2'}";
        // The keys take 100 * 24 characters and 99 commas, 2499 in all, which fits with the rest
        // of the text. More keys need a larger buffer, or snprintf cuts the JSON short.
        char animations[4096];
        snprintf(animations, sizeof(animations), kStateAnimations, keys.c_str());
        loaded = read(skeletonWith(animations));
        ASSERT_NE(loaded->skeleton, nullptr) << loaded->error;
        data = spAnimationStateData_create(loaded->data);
        state = spAnimationState_create(data);
        state->rendererObject = &recorder;
        state->listener = record;
    }
    void TearDown() override
    {
        spAnimationState_dispose(state);
        spAnimationStateData_dispose(data);
    }
    // One frame: update moves the time and changes entries, then apply poses the skeleton and
    // fires what was passed. An update therefore judges an entry by the time of the last apply,
    // which is why some changes show one step later.
    void step(float delta)
    {
        spAnimationState_update(state, delta);
        spAnimationState_apply(state, loaded->skeleton);
    }
    // The setup x of b is 0, so this reads 0 under "a", 10 under "b" and a value between them
    // during a crossfade.
    float x() const { return spSkeleton_findBone(loaded->skeleton, "b")->x; }

    std::unique_ptr<skeletontest::Loaded> loaded;
    spAnimationStateData* data = nullptr;
    spAnimationState* state = nullptr;
    Recorder recorder;
};

TEST_F(SkeletonState, CrossfadesByTheMixTable)
{
    // The animations are in the order of the JSON: 0 is "a" and 1 is "b".
    EXPECT_EQ(spAnimationStateData_getMix(data, loaded->data->animations[0], loaded->data->animations[1]), 0);
    // A pair never set takes the default mix, whatever it is.
    data->defaultMix = 0.4f;
    EXPECT_FLOAT_EQ(
        spAnimationStateData_getMix(data, loaded->data->animations[0], loaded->data->animations[1]), 0.4f);
    // Back to zero, so that the fades below come from the table alone.
    data->defaultMix = 0;
    // Setting a pair again changes its own duration, not another of the same first animation.
    spAnimationStateData_setMixByName(data, "a", "b", 0.5f);
    spAnimationStateData_setMixByName(data, "a", "many", 0.3f);
    // The last value for "a" to "b" counts, so the crossfade further down takes 0.2 seconds, not
    // 0.5.
    spAnimationStateData_setMixByName(data, "a", "b", 0.2f);
    EXPECT_FLOAT_EQ(spAnimationStateData_getMix(data, spSkeletonData_findAnimation(loaded->data, "a"),
                                                spSkeletonData_findAnimation(loaded->data, "many")),
                    0.3f);
    EXPECT_FLOAT_EQ(state->timeScale, 1);
    spTrackEntry* a = spAnimationState_setAnimationByName(state, 0, "a", 1);
    // What a new entry starts with: it has not been applied, runs for its animation's second at
    // full speed and alpha, with nothing to fade.
    const struct {
        const char* name;
        float value, initial;
    } fields[] = {{"delay", a->delay, 0},         {"time", a->time, 0},
                  {"lastTime", a->lastTime, -1},  {"endTime", a->endTime, 1},
                  {"timeScale", a->timeScale, 1}, {"mix", a->mix, 1},
                  {"mixTime", a->mixTime, 0},     {"mixDuration", a->mixDuration, 0}};
    for (const auto& f : fields)
        EXPECT_FLOAT_EQ(f.value, f.initial) << f.name;
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->previous, nullptr);
    // Applies "a" at time 0 without moving the clock, so that it is the pose being faded out.
    step(0);
    spTrackEntry* b = spAnimationState_setAnimationByName(state, 0, "b", 1);
    ASSERT_NE(b->previous, nullptr);
    EXPECT_STREQ(b->previous->animation->name, "a");
    // 0.1 of 0.2 seconds is half the fade: x is halfway between 0 and 10.
    step(0.1f);
    EXPECT_NEAR(x(), 5, 1e-4);
    step(0.1f);
    EXPECT_NEAR(x(), 10, 1e-4);
    // Once the fade is over the old entry is let go. Its end was told at the replacement, not
    // here, so the list has "end" before the second "start" and nothing after it.
    EXPECT_EQ(b->previous, nullptr);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"start 0", "end 0", "start 0"}));
}

TEST_F(SkeletonState, QueuedEntriesStartWhenTheirDelayHasPassed)
{
    spAnimationStateData_setMixByName(data, "a", "b", 0.25f);
    spTrackEntry* first = spAnimationState_addAnimationByName(state, 0, "a", 0, 0);
    EXPECT_TRUE(recorder.lines.empty()); // an empty track takes the entry without a start
    // A delay of 0 asks for the default, the end of the entry before less the fade between the
    // two: 1 - 0.25 = 0.75.
    spTrackEntry* queued = spAnimationState_addAnimationByName(state, 0, "b", 0, 0);
    EXPECT_FLOAT_EQ(queued->delay, 0.75f);
    step(0.5f);
    step(0.3f);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), first); // lastTime 0.8 only seen in the next update
    // This update sees the applied time 0.8, past the delay of 0.75, and switches. The new entry
    // starts 0.05 in, so the overshoot is kept rather than lost.
    step(0.1f);
    ASSERT_EQ(spAnimationState_getCurrent(state, 0), queued);
    EXPECT_NEAR(queued->time, 0.8f - 0.75f, 1e-5);
    EXPECT_EQ(queued->previous, first);
    // Two seconds is well past the end of the one-second "b", which neither loops nor has a
    // follower.
    for (int i = 0; i < 20; ++i)
        step(0.1f);
    EXPECT_EQ(spAnimationState_getCurrent(state, 0), nullptr); // cleared after its end
    EXPECT_EQ(recorder.lines.back(), "end 0");
}

TEST_F(SkeletonState, LoopsCompleteAndManyEventsAllArrive)
{
    spAnimationState_setAnimationByName(state, 0, "a", 1);
    step(0.9f);
    // The time goes from 0.9 to 1.1 and crosses the end of the first loop.
    step(0.2f);
    EXPECT_EQ(recorder.lines.back(), "complete 0 x1");

    recorder.lines.clear();
    // Track 1 runs beside track 0, which goes on looping, so the lines of both mix and the events
    // have to be picked out by their text.
    spAnimationState_setAnimationByName(state, 1, "many", 0);
    step(0.6f);
    int events = 0;
    for (const std::string& line : recorder.lines)
        events += line == "event 1 e2";
    EXPECT_EQ(events, 100);
}

TEST_F(SkeletonState, AListenerThatReplacesItsTrackEndsTheOldEntrysNotifications)
{
    spTrackEntry* many = spAnimationState_setAnimationByName(state, 0, "many", 0);
    // The entry's listener is told of the event and of the entry's end, hence "entry" twice. The
    // replacement has no listener of its own, so its start is told to the state's listener alone.
    many->listener = recordEntry;
    // The reaction cannot repeat itself, since "a" has no events.
    recorder.then = [](spAnimationState* s, int track, spEventType type) {
        if (type == SP_ANIMATION_EVENT)
            spAnimationState_setAnimationByName(s, track, "a", 0);
    };
    // Drops the "start 0" of the setup.
    recorder.lines.clear();
    step(0.6f);
    // The entry's listener first, then the state's; the replacement ends the first entry and its
    // 99 other events are dropped.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"entry", "event 0 e2", "entry", "end 0", "start 0"}));
}

TEST_F(SkeletonState, AnEndListenerThatClearsOrRefillsTheTrackIsToldOnce)
{
    // An entry's end is told once, however the listener answers it: a clear ends nothing twice,
    // and what it sets or queues starts on the emptied track, unless the end came from a
    // replacement, whose entry then takes the track.
    enum class Ending { CLEAR_TRACK, CLEAR_TRACKS, RUNS_OUT, REPLACED };
    // SET starts an entry at once; ADD queues one, and an empty track takes that without a
    // "start", so those rows have one line fewer.
    enum class Answer { CLEAR_TRACKS, SET, ADD };
    struct Case {
        const char* name;
        Ending ending;
        Answer answer;
        std::vector<std::string> lines;
        const char* current; // the animation the track shows afterwards, or null
        int trackCount;      // a clear inside an end leaves the ending entry's track, emptied
    };
    using Lines = std::vector<std::string>;
    // Where the end came from a replacement, "b" is on the track afterwards whatever the answer
    // did. With SET that gives two starts, first "many" and then "b". The track count is 0 in one
    // row, where the outer call clears all tracks and the answer puts nothing back.
    const Case cases[] = {
        {"clearTrack, then clearTracks", Ending::CLEAR_TRACK, Answer::CLEAR_TRACKS, Lines{"end 0"}, nullptr,
         1},
        {"clearTracks, then clearTracks", Ending::CLEAR_TRACKS, Answer::CLEAR_TRACKS, Lines{"end 0"}, nullptr,
         0},
        {"the entry runs out, then clearTracks", Ending::RUNS_OUT, Answer::CLEAR_TRACKS, Lines{"end 0"},
         nullptr, 1},
        {"replaced, then clearTracks", Ending::REPLACED, Answer::CLEAR_TRACKS, Lines{"end 0", "start 0"}, "b",
         1},
        {"clearTrack, then a new entry", Ending::CLEAR_TRACK, Answer::SET, Lines{"end 0", "start 0"}, "many",
         1},
        {"clearTracks, then a new entry", Ending::CLEAR_TRACKS, Answer::SET, Lines{"end 0", "start 0"},
         "many", 1},
        {"the entry runs out, then a new entry", Ending::RUNS_OUT, Answer::SET, Lines{"end 0", "start 0"},
         "many", 1},
        {"replaced, then a new entry", Ending::REPLACED, Answer::SET, Lines{"end 0", "start 0", "start 0"},
         "b", 1},
        {"clearTrack, then a queued entry", Ending::CLEAR_TRACK, Answer::ADD, Lines{"end 0"}, "many", 1},
        {"replaced, then a queued entry", Ending::REPLACED, Answer::ADD, Lines{"end 0", "start 0"}, "b", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left on the track. No reaction is set at this point, and
        // the lines it adds are cleared before the ending is brought about.
        spAnimationState_clearTracks(state);
        spAnimationState_setAnimationByName(state, 0, "a", 0);
        // This apply takes the entry past its one second, but the entry stays on the track until
        // the next update looks at it. That leaves the end itself for the switch below, after the
        // reaction is in place.
        if (c.ending == Ending::RUNS_OUT)
            step(1.1f);
        bool answered = false;
        // The lambda refers to locals of this round, so it must be taken off again before the
        // round ends.
        recorder.then = [&](spAnimationState* s, int track, spEventType type) {
            if (type != SP_ANIMATION_END || answered)
                return;
            // Set before the answer is given, because the answer can itself end an entry and come
            // back here.
            answered = true;
            if (c.answer == Answer::CLEAR_TRACKS)
                spAnimationState_clearTracks(s);
            else if (c.answer == Answer::SET)
                spAnimationState_setAnimationByName(s, track, "many", 0);
            else
                spAnimationState_addAnimationByName(s, track, "many", 0, 0);
        };
        recorder.lines.clear();
        switch (c.ending) {
        case Ending::CLEAR_TRACK:
            spAnimationState_clearTrack(state, 0);
            break;
        case Ending::CLEAR_TRACKS:
            spAnimationState_clearTracks(state);
            break;
        case Ending::RUNS_OUT:
            // No time needs to pass: the update finds the entry already applied beyond its end and
            // clears the track.
            spAnimationState_update(state, 0);
            break;
        case Ending::REPLACED:
            spAnimationState_setAnimationByName(state, 0, "b", 0);
            break;
        }
        // The step below and the clearing in the next round must not trigger the answer again.
        recorder.then = nullptr;
        EXPECT_EQ(recorder.lines, c.lines);
        spTrackEntry* current = spAnimationState_getCurrent(state, 0);
        // Two null pointers compare equal here, so the same check covers the rows that expect an
        // empty track.
        EXPECT_STREQ(current ? current->animation->name : nullptr, c.current);
        EXPECT_EQ(state->trackCount, c.trackCount);
        step(0.1f); // the track plays on
    }
}

} // namespace
