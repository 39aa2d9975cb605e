// Key-frame curves and the animations made of them: evaluation by type at, before, between and
// after keys, curves given unsorted or repeated key times, curves built from an animation record,
// and the cache that shares one animation per file path and name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "3d/Animation3D.h"
#include "3d/AnimationCurve.h"
#include "3d/Bundle3DData.h"
#include "Animation3DSupport.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"

using engine::Animation3D;
using engine::Animation3DData;
using engine::AnimationCurve;
using engine::EvaluateType;
using engine::Quaternion;
using engine::Vec3;
using test::RecordAnimation;

// Each row builds a fresh curve, evaluates it once and compares the result with a scalar worked
// out by hand. Times outside the keys clamp to the nearest end value. Sorting has to move the
// values along with their times: keys {2, 0, 1} with values {20, 0, 10} become 0, 10, 20, so time
// 1.5 gives 15.
TEST(AnimationCurves, EvaluateByTypeAndKeyOrder)
{
    struct Case {
        const char* name;
        std::vector<float> times;
        std::vector<float> values; // one component per key, repeated over the three
        float at;
        // The same keys give different answers by type: at 0.25 between 0 and 10, linear gives 2.5
        // while nearest gives 0.
        EvaluateType type;
        float expected;
    } cases[] = {
        {"linear between keys", {0, 1}, {0, 10}, 0.25f, EvaluateType::INT_LINEAR, 2.5f},
        {"nearest below the middle", {0, 1}, {0, 10}, 0.25f, EvaluateType::INT_NEAR, 0.0f},
        {"nearest above the middle", {0, 1}, {0, 10}, 0.75f, EvaluateType::INT_NEAR, 10.0f},
        {"nearest at the middle takes the earlier", {0, 1}, {0, 10}, 0.5f, EvaluateType::INT_NEAR, 0.0f},
        {"before the first key", {1, 2}, {3, 5}, -4.0f, EvaluateType::INT_LINEAR, 3.0f},
        {"after the last key", {1, 2}, {3, 5}, 9.0f, EvaluateType::INT_LINEAR, 5.0f},
        {"one key at every time", {0.5f}, {7}, 3.0f, EvaluateType::INT_LINEAR, 7.0f},
        {"inner segment of many",
         {0, 1, 2, 3, 4},
         {0, 10, 20, 30, 40},
         3.5f,
         EvaluateType::INT_LINEAR,
         35.0f},
        {"unsorted keys are put in order", {2, 0, 1}, {20, 0, 10}, 1.5f, EvaluateType::INT_LINEAR, 15.0f},
        {"unsorted keys, the first in time", {2, 0, 1}, {20, 0, 10}, -1.0f, EvaluateType::INT_LINEAR, 0.0f},
        {"repeated time is a jump to the later key",
         {0, 1, 1, 2},
         {0, 10, 50, 60},
         1.0f,
         EvaluateType::INT_LINEAR,
         50.0f},
        {"right after a jump", {0, 1, 1, 2}, {0, 10, 50, 60}, 1.5f, EvaluateType::INT_LINEAR, 55.0f},
        {"all keys at one time", {1, 1, 1}, {4, 5, 6}, 1.0f, EvaluateType::INT_LINEAR, 4.0f},
        {"a time that is no number finds no segment",
         {0, 1, 2},
         {3, 4, 5},
         std::nanf(""),
         EvaluateType::INT_LINEAR,
         3.0f},
    };
    for (const Case& c : cases) {
        // The curve reads three floats per key, so the scalars {0, 10} are spread out to {0, 0, 0,
        // 10, 10, 10}. The count passed to create is the number of keys, not of floats.
        std::vector<float> values;
        for (float v : c.values)
            values.insert(values.end(), {v, v, v});
        auto* curve =
            AnimationCurve<3>::create(c.times.data(), values.data(), static_cast<int>(c.times.size()));
        // A fatal check, because the pointer is dereferenced right below.
        ASSERT_NE(curve, nullptr) << c.name;
        // No row expects -1, so an output that evaluate leaves unwritten fails the comparisons
        // below.
        float out[3] = {-1, -1, -1};
        curve->evaluate(c.at, out, c.type);
        // Comparisons with a NaN time are false, so a segment search can run through without a
        // match. The NaN row requires the first key's value, 3, and no NaN carried into the
        // output.
        for (float component : out)
            EXPECT_FALSE(std::isnan(component)) << c.name;
        EXPECT_FLOAT_EQ(out[0], c.expected) << c.name;
        EXPECT_FLOAT_EQ(out[2], c.expected) << c.name;
    }
}

TEST(AnimationCurves, RotationsSlerpAndTheUserFunctionGetsTheRawTime)
{
    const Quaternion a;
    // A quarter turn about y. Time 1 is halfway through the keys at 0 and 2, so the slerp from the
    // unrotated start must give an eighth of a turn: y = sin(pi/8), about 0.383, and w =
    // cos(pi/8), about 0.924.
    const Quaternion b(Vec3(0, 1, 0), static_cast<float>(M_PI / 2));
    const float times[2] = {0, 2};
    // Components are laid out x, y, z, w for each key, which is why out[1] is compared with y and
    // out[3] with w.
    const float values[8] = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    auto* curve = AnimationCurve<4>::create(times, values, 2);
    float out[4];
    curve->evaluate(1.0f, out, EvaluateType::INT_QUAT_SLERP);
    Quaternion half(Vec3(0, 1, 0), static_cast<float>(M_PI / 4));
    EXPECT_NEAR(out[1], half.y, 1e-5f);
    EXPECT_NEAR(out[3], half.w, 1e-5f);

    float seen = -1.0f;
    // The callback gets the time as passed in: 1.5, not the segment fraction 0.75. It holds a
    // reference to the local seen, so it must not be called after this test ends.
    curve->setEvaluateFun([&seen](float time, float* dst) {
        seen = time;
        dst[0] = 42.0f;
    });
    curve->evaluate(1.5f, out, EvaluateType::INT_USER_FUNCTION);
    EXPECT_FLOAT_EQ(seen, 1.5f);
    EXPECT_FLOAT_EQ(out[0], 42.0f);
}

TEST(AnimationRecords, CurvesComeFromTheRecordPerKind)
{
    // The two bones cover the ways a curve can be missing: "arm" has no scale entry at all, while
    // "wrist" has translation and scale entries whose lists are empty.
    Animation3DData data;
    data.totalTime = 2.0f;
    data.translationKeys["arm"] = {{0.0f, Vec3(0, 0, 0)}, {2.0f, Vec3(4, 0, 0)}};
    data.rotationKeys["arm"] = {{0.0f, Quaternion()}};
    data.rotationKeys["wrist"] = {{1.0f, Quaternion()}};
    data.translationKeys["wrist"] = {};
    data.scaleKeys["wrist"] = {};

    // Built with new and init instead of Animation3D::create, so the test owns this reference and
    // gives it up with release at the end.
    Animation3D* animation = new RecordAnimation();
    EXPECT_TRUE(animation->init(data));
    EXPECT_FLOAT_EQ(animation->getDuration(), 2.0f);
    // Bones are the union of names over the three key maps: "arm" is in two of them and "wrist" in
    // three, yet each counts once.
    EXPECT_EQ(animation->getBoneCurves().size(), 2u);
    Animation3D::Curve* arm = animation->getBoneCurveByName("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NE(arm->translateCurve, nullptr);
    EXPECT_NE(arm->rotCurve, nullptr);
    EXPECT_EQ(arm->scaleCurve, nullptr);
    float out[3];
    // Halfway between x = 0 at time 0 and x = 4 at time 2.
    arm->translateCurve->evaluate(1.0f, out, EvaluateType::INT_LINEAR);
    EXPECT_FLOAT_EQ(out[0], 2.0f);

    Animation3D::Curve* wrist = animation->getBoneCurveByName("wrist");
    ASSERT_NE(wrist, nullptr);
    EXPECT_EQ(wrist->translateCurve, nullptr) << "an empty key list leaves the curve absent";
    EXPECT_NE(wrist->rotCurve, nullptr);
    EXPECT_EQ(wrist->scaleCurve, nullptr);
    EXPECT_EQ(animation->getBoneCurveByName("hand"), nullptr);
    animation->release();
}

// The cache holds its animations for the rest of the run. The model is copied into a temporary
// folder so that removing it shows which creations read the file and which the cache answered.
TEST(AnimationCache, OnePairOneAnimationKeepsSingletons)
{
    test::TempDir dir;
    dir.write("models/arm.c3b", test::readFile(test::fixturesDir() + "/models3d/arm.c3b"));
    dir.write("models/arm.c3t", test::readFile(test::fixturesDir() + "/models3d/arm.c3t"));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The file utilities are shared by the whole process, so the search paths are saved here and
    // put back at the end.
    const std::vector<std::string> paths = files->getSearchPaths();
    files->addSearchPath(dir.path());
    // With both the folder and its "models" subfolder searched, "models/arm.c3b" and "arm.c3b"
    // resolve to one full path, which the cache must treat as one entry.
    files->addSearchPath(dir.file("models"));

    Animation3D* bend = Animation3D::create("models/arm.c3b", "bend");
    ASSERT_NE(bend, nullptr);
    EXPECT_FLOAT_EQ(bend->getDuration(), 1.0f);
    EXPECT_NE(bend->getBoneCurveByName("lower"), nullptr);
    EXPECT_EQ(Animation3D::create("models/arm.c3b", "bend"), bend);
    EXPECT_EQ(Animation3D::create("arm.c3b", "bend"), bend) << "another name of the same full path";
    Animation3D* first = Animation3D::create("models/arm.c3b", "");
    EXPECT_NE(first, nullptr) << "an empty name reads the file's first animation";
    EXPECT_NE(first, bend) << "another animation name is another entry";
    // The text model has its own path, so it gets its own animation object even though the
    // animation name and duration match.
    Animation3D* text = Animation3D::create("models/arm.c3t", "bend");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, bend);
    EXPECT_FLOAT_EQ(text->getDuration(), bend->getDuration());

    // An unknown animation name in an existing file and a file that does not exist both give null.
    EXPECT_EQ(Animation3D::create("models/arm.c3b", "jump"), nullptr);
    EXPECT_EQ(Animation3D::create("models/leg.c3b", "bend"), nullptr);

    std::remove(dir.file("models/arm.c3b").c_str());
    // Draining the pool drops references waiting for autorelease, so bend survives only if the
    // cache holds a reference of its own. With the binary file already removed, the next create
    // cannot succeed by reading it again.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Animation3D::create("arm.c3b", "bend"), bend) << "the cache keeps it alive, unread";
    files->setSearchPaths(paths);
}
