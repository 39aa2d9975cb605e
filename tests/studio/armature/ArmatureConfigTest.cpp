// The armature config readers (XML, JSON), the data manager and the loader: the same figure read
// from each format gives equal records, each format's own rules and edge cases, names from data
// kept under the config file's folder, hostile input, and loads on the worker delivered one file
// per frame on the main thread.
//
// Sections: [Records as a table of fields] [Format rules] [Names from data]
// [Data manager and sprite-frame registry] [Hostile input] [Loading on the worker]
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "renderer/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/DataReaderHelper.h"
#include "studio/armature/SpriteFrameRegistry.h"

namespace {

using studio::ArmatureDataManager;

// The path this returns also serves as the lookup key: tests pass the same string to
// addArmatureFileInfo, findConfigFileRecord and removeArmatureFileInfo, so the spelling has to
// stay the same throughout.
std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/armature/" + name;
}

// Asks for the instance on every call instead of keeping a pointer. TearDown and some tests
// destroy the manager midway, and a kept pointer would then refer to a dead object.
ArmatureDataManager* manager()
{
    return ArmatureDataManager::getInstance();
}

// The caches the loader fills are made before the first test, so that they count against none.
class ArmatureEnvironment : public testing::Environment {
public:
    void SetUp() override { engine::SpriteFrameCache::getInstance(); }
};
// The variable exists for the call that initialises it, which registers the environment before
// main runs. GoogleTest takes ownership of the object, so it must not be deleted here.
testing::Environment* const armatureEnvironment = testing::AddGlobalTestEnvironment(new ArmatureEnvironment);

class ArmatureConfigTest : public test::GLTestFixture {
protected:
    // Empties everything a test may have loaded, so the next one starts without records, frames or
    // textures. The manager goes first, which also drops loads still outstanding, and the base
    // class goes last because the lines above it still use the director.
    void TearDown() override
    {
        ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director()->getTextureCache()->removeAllTextures();
        test::GLTestFixture::TearDown();
    }

    // GoogleTest builds a new fixture object for each test, so each test has its own TempDir
    // member and names such as "edges.xml" need to be unique only within one test.
    test::TempDir temp;
};

// ---- [Records as a table of fields] -------------------------------------------------------------

// Every field the three formats carry alike, by path, in a stable order. (Widths and heights of
// sub-textures and the armature's data version are format-specific and left out.)
using Fields = std::map<std::string, std::string>;

// Nine significant digits are enough to tell any two floats apart, so writing a float as text
// loses no difference. A duration of 9 becomes "9", a pivot of 0.25 becomes "0.25", and true
// becomes "1"; the tests compare against exactly these strings.
void put(Fields& fields, const std::string& path, double value)
{
    std::ostringstream text;
    text.precision(9);
    text << value;
    fields[path] = text.str();
}

// Takes the base type, so bones, sprite skins and animation keys are all written by this one
// function under the path given. A pose field added here is compared in all three places at once.
void putPose(Fields& fields, const std::string& path, const studio::BaseData& pose)
{
    put(fields, path + ".x", pose.x);
    put(fields, path + ".y", pose.y);
    put(fields, path + ".zOrder", pose.zOrder);
    put(fields, path + ".skewX", pose.skewX);
    put(fields, path + ".skewY", pose.skewY);
    put(fields, path + ".scaleX", pose.scaleX);
    put(fields, path + ".scaleY", pose.scaleY);
    put(fields, path + ".tweenRotate", pose.tweenRotate);
    put(fields, path + ".isUseColorInfo", pose.isUseColorInfo);
    put(fields, path + ".a", pose.a);
    put(fields, path + ".r", pose.r);
    put(fields, path + ".g", pose.g);
    put(fields, path + ".b", pose.b);
}

// Works on any container whose entries have a string as `first`. Sorting makes the visiting order
// independent of how the container orders its entries.
template <typename Map> std::vector<std::string> sortedKeys(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Flattens one figure into text values that stay valid after the records are unloaded. A missing
// armature or animation is written as "(none)", so it shows up as a difference in the table
// instead of a null access. With withTextures false the texture records are left out, which
// callers need when other files have been loaded too.
Fields recordsOf(const std::string& name, bool withTextures = true)
{
    Fields fields;
    studio::ArmatureData* armature = manager()->getArmatureData(name);
    fields["armature"] = armature ? armature->name : "(none)";
    if (armature) {
        for (const std::string& boneName : sortedKeys(armature->boneDataDic)) {
            studio::BoneData* bone = armature->getBoneData(boneName);
            const std::string path = "bone " + boneName;
            fields[path + ".parent"] = bone->parentName;
            putPose(fields, path, *bone);
            // The index becomes part of the path, so the order of a bone's displays is compared
            // along with their contents.
            for (size_t i = 0; i < bone->displayDataList.size(); ++i) {
                studio::DisplayData* display = bone->displayDataList.at(i);
                const std::string displayPath = path + ".display" + std::to_string(i);
                // Type number, a space, then the name, as in "0 alt03.png". The space and name
                // keep the value from being read as a number, so it is compared as exact text.
                fields[displayPath] = std::to_string(display->displayType) + " " + display->displayName;
                // Only sprite displays have a skin pose; nested armatures and particles contribute
                // just their type and name.
                if (auto* sprite = dynamic_cast<studio::SpriteDisplayData*>(display))
                    putPose(fields, displayPath + ".skin", sprite->skinData);
            }
        }
    }
    studio::AnimationData* animation = manager()->getAnimationData(name);
    fields["animation"] = animation ? animation->name : "(none)";
    if (animation) {
        // Taken in the list's own order, not sorted, so the order of movements is part of the
        // comparison: "walk wave " differs from "wave walk ".
        for (const std::string& movementName : animation->movementNames)
            fields["movements"] += movementName + " ";
        for (const std::string& movementName : sortedKeys(animation->movementDataDic)) {
            studio::MovementData* movement = animation->getMovement(movementName);
            const std::string path = "mov " + movementName;
            put(fields, path + ".duration", movement->duration);
            put(fields, path + ".scale", movement->scale);
            put(fields, path + ".durationTo", movement->durationTo);
            put(fields, path + ".durationTween", movement->durationTween);
            put(fields, path + ".loop", movement->loop);
            put(fields, path + ".tweenEasing", movement->tweenEasing);
            for (const std::string& trackName : sortedKeys(movement->movementBoneDataDic)) {
                studio::MovementBoneData* track = movement->getMovementBoneData(trackName);
                const std::string trackPath = path + " track " + trackName;
                put(fields, trackPath + ".delay", track->delay);
                put(fields, trackPath + ".scale", track->scale);
                put(fields, trackPath + ".duration", track->duration);
                // The key count has its own entry, so a track that is too short or too long shows
                // directly and not only through missing key paths.
                put(fields, trackPath + ".keys", static_cast<double>(track->frameList.size()));
                for (size_t k = 0; k < track->frameList.size(); ++k) {
                    studio::FrameData* frame = track->frameList.at(k);
                    const std::string key = trackPath + " key" + std::to_string(k);
                    putPose(fields, key, *frame);
                    put(fields, key + ".frameIndex", frame->frameIndex);
                    put(fields, key + ".duration", frame->duration);
                    put(fields, key + ".tweenEasing", frame->tweenEasing);
                    put(fields, key + ".easingParamCount", frame->easingParamCount);
                    put(fields, key + ".isTween", frame->isTween);
                    put(fields, key + ".displayIndex", frame->displayIndex);
                    // Packs both blend factors into one number: src 770 and dst 771 give 7700771.
                    // The pair stays unambiguous while dst is below 10000, and the result fits in
                    // the nine digits that put keeps.
                    put(fields, key + ".blend", frame->blendFunc.src * 10000.0 + frame->blendFunc.dst);
                    // Four names joined by bars, so an empty name still holds its place: a key
                    // with only an event gives "step|||" and one with no names gives "|||".
                    fields[key + ".names"] = frame->eventName + "|" + frame->movementName + "|" +
                                             frame->soundName + "|" + frame->soundEffectName;
                }
            }
        }
    }
    // Walks every texture the manager holds, not just those of the named figure, because texture
    // records are not tied to an armature here. Any other loaded file therefore changes this part
    // of the table.
    for (const std::string& textureName : sortedKeys(manager()->getTextureDatas())) {
        if (!withTextures)
            break;
        studio::TextureData* texture = manager()->getTextureData(textureName);
        const std::string path = "texture " + textureName;
        put(fields, path + ".pivotX", texture->pivotX);
        put(fields, path + ".pivotY", texture->pivotY);
        // All vertices of a contour go into one string with six decimals each. That string is not
        // a number, so contours must match exactly, whatever tolerance the caller gives. A contour
        // without vertices adds no entry.
        for (size_t c = 0; c < texture->contourDataList.size(); ++c)
            for (const engine::Vec2& vertex : texture->contourDataList.at(c)->vertexList)
                fields[path + ".contour" + std::to_string(c)] +=
                    std::to_string(vertex.x) + "," + std::to_string(vertex.y) + " ";
    }
    return fields;
}

// Equal field by field; numbers within `tolerance`.
void expectSameRecords(const Fields& expected, const Fields& actual, double tolerance)
{
    // Equal sizes, together with finding every expected path below, rule out extra entries in
    // `actual`. A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(expected.size(), actual.size());
    int mismatches = 0;
    for (const auto& entry : expected) {
        auto found = actual.find(entry.first);
        ASSERT_NE(found, actual.end()) << entry.first;
        char* end = nullptr;
        const double a = std::strtod(entry.second.c_str(), &end);
        // A value counts as a number only if strtod reads it to the end. "0.25" does; "0
        // alt03.png" stops at the space, and a root bone's empty parent name is excluded
        // explicitly, so both are compared as text.
        const bool numeric = !entry.second.empty() && *end == '\0';
        const bool same = numeric ? std::fabs(a - std::strtod(found->second.c_str(), nullptr)) <= tolerance
                                  : entry.second == found->second;
        // Only the first ten differences are printed. One wrong rule can change thousands of
        // fields of a figure, and the test has failed after the first one anyway.
        if (!same && ++mismatches <= 10)
            ADD_FAILURE() << entry.first << ": " << entry.second << " against " << found->second;
    }
}

// Loads, copies to text and unloads again. Unloading matters because the variants share one name:
// without it, a variant that failed to load would leave the previous records in place and appear
// to match.
Fields loadedRecords(const std::string& path, const std::string& name)
{
    manager()->addArmatureFileInfo(path);
    Fields fields = recordsOf(name);
    manager()->removeArmatureFileInfo(path);
    return fields;
}

TEST_F(ArmatureConfigTest, OneFigureGivesTheSameRecordsFromEveryFormatAndVariant)
{
    const Fields json = loadedRecords(fixture("walker.json"), "walker");
    ASSERT_EQ(json.at("armature"), "walker");
    // The figure as written: 30 bones, key durations 2, 3, 4 summed into indexes with a closing key
    // that copies the last one but not its names.
    EXPECT_EQ(json.at("bone bone29.parent"), "bone14");
    EXPECT_EQ(json.at("bone bone03.display1"), "0 alt03.png");
    EXPECT_EQ(json.at("movements"), "walk wave ");
    EXPECT_EQ(json.at("mov walk track bone00.keys"), "4");
    EXPECT_EQ(json.at("mov walk track bone00.duration"), "9");
    // The durations 2, 3 and 4 add up as the keys are read, putting the three keys at 0, 2 and 5
    // and the closing key at 9, which is also the length of the track.
    EXPECT_EQ(json.at("mov walk track bone00 key2.frameIndex"), "5");
    EXPECT_EQ(json.at("mov walk track bone00 key3.frameIndex"), "9");
    EXPECT_EQ(json.at("mov walk track bone00 key1.names"), "step|||");
    EXPECT_EQ(json.at("mov walk track bone00 key3.x"), json.at("mov walk track bone00 key2.x"));
    EXPECT_EQ(json.at("mov walk track bone00 key3.names"), "|||");
    EXPECT_EQ(json.at("texture part00.pivotX"), "0.25");
    EXPECT_EQ(json.at("texture part00.contour1"), "-3.000000,-3.000000 3.000000,-3.000000 3.000000,3.000000 "
                                                  "-3.000000,3.000000 ");

    // Each variant is compared with the JSON table, not with its neighbour. Numbers may differ by
    // up to 0.002, while names, parents, displays and contours must be identical.
    for (const char* variant : {"walker.xml", "walker_v2.xml", "walker_bom.json", "walker.csb"}) {
        SCOPED_TRACE(variant);
        expectSameRecords(json, loadedRecords(fixture(variant), "walker"), 2e-3);
    }
    // Colours travel in both forms from data version 1.1 on.
    const Fields coloured = loadedRecords(fixture("walker_v11.json"), "walker");
    EXPECT_EQ(coloured.at("mov walk track bone04 key1.a"), "254");
    // Both files hold data version 1.1, so they are compared with each other and not with
    // walker.json, whose colour fields differ. The tolerance is far tighter than the one above.
    expectSameRecords(coloured, loadedRecords(fixture("walker_v11.csb"), "walker"), 1e-6);
}

TEST_F(ArmatureConfigTest, BinaryConfigsReadByPositionWhereTheFormatSaysAndTextsAsValues)
{
    // A small binary file in which each record bends one rule of position or type, so a failing
    // line below points at the rule concerned.
    manager()->addArmatureFileInfo(fixture("edges.csb"));
    // The name is the third member whatever its key; the version text "0.2" sums the durations.
    studio::ArmatureData* armature = manager()->getArmatureData("edges");
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->dataVersion, 0.2f);
    studio::BoneData* bone = armature->getBoneData("b");
    ASSERT_NE(bone, nullptr);
    // The scale comes after the armatures: they stay unscaled, the animation is not.
    EXPECT_FLOAT_EQ(bone->x, 10.0f);
    // A display whose second member is not its type is dropped.
    ASSERT_EQ(bone->displayDataList.size(), 2u);
    EXPECT_EQ(bone->getDisplayData(0)->displayName, "shown.png");
    EXPECT_EQ(bone->getDisplayData(1)->displayType, studio::DISPLAY_ARMATURE);
    EXPECT_EQ(bone->getDisplayData(1)->displayName, "nested");

    studio::AnimationData* animation = manager()->getAnimationData("edges");
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->getMovement("once")->loop);
    EXPECT_TRUE(animation->getMovement("looped")->loop);
    studio::MovementBoneData* track = animation->getMovement("once")->getMovementBoneData("b");
    ASSERT_EQ(track->frameList.size(), 4u);
    struct Key {
        float x;
        int frameIndex, duration;
        bool isTween;
        int params;
    };
    // Expected x, index, duration, tween flag and number of easing parameters per key. The written
    // durations are 0, 3 and 1, so the indexes run 0, 0 + 0 = 0, 0 + 3 = 3, and the closing key
    // lands on 3 + 1 = 4 with the x and duration of the key before it.
    const Key keys[] = {{6, 0, 0, false, 3}, {12, 0, 3, true, 0}, {18, 3, 1, true, 0}, {18, 4, 1, true, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        studio::FrameData* frame = track->getFrameData(k);
        EXPECT_FLOAT_EQ(frame->x, keys[k].x);
        EXPECT_EQ(frame->frameIndex, keys[k].frameIndex);
        EXPECT_EQ(frame->duration, keys[k].duration);
        EXPECT_EQ(frame->isTween, keys[k].isTween);
        EXPECT_EQ(frame->easingParamCount, keys[k].params);
    }
    EXPECT_FLOAT_EQ(track->getFrameData(0)->easingParams[2], 0.3f);
    // The closing key has to be an object of its own. Were it a second reference to the last key,
    // giving it index 4 would move that key away from 3.
    EXPECT_NE(track->getFrameData(3), track->getFrameData(2));
    // Before version 1.1 a first member of four children is the colour, whatever its key.
    const studio::FrameData* tinted = track->getFrameData(2);
    EXPECT_TRUE(tinted->isUseColorInfo);
    // The four channels are compared as one vector in the order a, r, g, b, so a failure prints
    // them together and a shifted channel is easy to see.
    EXPECT_EQ(std::vector<int>({tinted->a, tinted->r, tinted->g, tinted->b}),
              std::vector<int>({7, 8, 9, 10}));
    EXPECT_FALSE(track->getFrameData(1)->isUseColorInfo);
    // A key without a colour keeps the default of 255.
    EXPECT_EQ(track->getFrameData(1)->r, 255);

    // Vertices are read by position, last first, from the first "vertex" member only.
    studio::TextureData* texture = manager()->getTextureData("t");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.5f);
    ASSERT_EQ(texture->contourDataList.size(), 1u);
    EXPECT_EQ(texture->getContourData(0)->vertexList,
              (std::vector<engine::Vec2>{engine::Vec2(0, 0), engine::Vec2(3, 4), engine::Vec2(1, 2)}));

    // Sheets a binary file names are registered without the existence checks of the JSON form.
    manager()->addArmatureFileInfo(fixture("rider.csb"));
    // The record lists the .plist path under the config file's folder, which is the form in which
    // unloading and the other tests refer to the sheet.
    EXPECT_EQ(manager()->findConfigFileRecord(fixture("rider.csb"))->plistFiles,
              std::vector<std::string>{fixture("rider_sheet.plist")});
    EXPECT_EQ(manager()->getArmatureData("rider")->getBoneData("mount")->getDisplayData(2)->displayName,
              fixture("fire.plist"));
}

TEST_F(ArmatureConfigTest, JsonDataVersionsAndContentScaleChangeOnlyTheirOwnFields)
{
    // The walker as summed by the older rule; each variant below is read against this table.
    const Fields base = loadedRecords(fixture("walker.json"), "walker");

    // From 0.3 on keys carry their own indexes: no running sum, no closing key, no track length.
    const Fields indexed = loadedRecords(fixture("walker_v05.json"), "walker");
    // The reference has four keys on such a track, three written and one closing. Here only the
    // three written ones appear.
    EXPECT_EQ(indexed.at("mov walk track bone07.keys"), "3");
    EXPECT_EQ(indexed.at("mov walk track bone07 key2.frameIndex"), "5");
    // With explicit indexes the duration is no longer taken from the file: each key has 1, and the
    // track length stays 0 because nothing is summed.
    EXPECT_EQ(indexed.at("mov walk track bone07 key2.duration"), "1");
    EXPECT_EQ(indexed.at("mov walk track bone07.duration"), "0");
    EXPECT_EQ(indexed.at("mov walk track bone07 key1.x"), base.at("mov walk track bone07 key1.x"));

    // From 1.1 on the "color" member carries the colour of bones and keys.
    const Fields coloured = loadedRecords(fixture("walker_v11.json"), "walker");
    EXPECT_EQ(coloured.at("bone bone04.isUseColorInfo"), "1");
    EXPECT_EQ(coloured.at("bone bone04.a"), "200");
    EXPECT_EQ(coloured.at("bone bone04.b"), "12");
    EXPECT_EQ(coloured.at("mov walk track bone04 key1.a"), "254");
    EXPECT_EQ(coloured.at("mov walk track bone04 key1.r"), "11");
    EXPECT_EQ(base.at("bone bone04.isUseColorInfo"), "0");

    // Content scale multiplies positions only.
    const Fields scaled = loadedRecords(fixture("walker_scale2.json"), "walker");
    // One key from each movement. Positions must double within 0.0001, while scale and skew must
    // be the same text as in the reference.
    for (const char* key : {"mov walk track bone12 key0", "mov wave track bone03 key1"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        EXPECT_NEAR(std::stod(scaled.at(k + ".x")), 2 * std::stod(base.at(k + ".x")), 1e-4);
        EXPECT_NEAR(std::stod(scaled.at(k + ".y")), 2 * std::stod(base.at(k + ".y")), 1e-4);
        EXPECT_EQ(scaled.at(k + ".scaleX"), base.at(k + ".scaleX"));
        EXPECT_EQ(scaled.at(k + ".skewX"), base.at(k + ".skewX"));
    }
}

// Receives progress callbacks and notes in which frame each one came. Being a Ref, it can be
// retained by the loader as a target, so its reference count shows how many requests still hold
// it. It is created with new, and the creator's own reference must be released at the end.
class ProgressProbe : public engine::Ref {
public:
    void onProgress(float progress) { heard.push_back({progress, frame}); }
    std::vector<std::pair<float, int>> heard;
    // Number of the current frame, advanced only by stepUntil. Two callbacks in the same frame
    // carry the same number, which is how a test can tell that files arrived one per frame.
    int frame = 0;
};

// Steps frames (numbered in the probe) until `done`, giving the worker time between them; fails
// as test::waitUntil does, naming `awaited`.
testing::AssertionResult stepUntil(ProgressProbe& probe, const std::function<bool()>& done,
                                   const std::string& awaited)
{
    return test::waitUntil(done, awaited, [&probe] {
        // Counted before the step, so callbacks made during the step carry that step's number. A
        // callback made outside any step carries the number of the last one.
        ++probe.frame;
        test::stepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// Runs until no request is left, which includes delivery on the main thread and not just the
// worker's reading. Call it inside ASSERT_TRUE, since the checks that follow index into the
// results.
testing::AssertionResult stepWhileLoading(ProgressProbe& probe)
{
    return stepUntil(
        probe, [] { return studio::DataReaderHelper::getInstance()->outstandingLoads() == 0; },
        "the loads to end");
}

// ---- [Format rules] -----------------------------------------------------------------------------

studio::FrameData* firstKey(const std::string& animation, const std::string& movement,
                            const std::string& track, int key = 0)
{
    // Each level is looked up only if the one above was found, so a missing animation, movement or
    // track gives null and callers can assert on the key alone. Despite the name, `key` may select
    // a later key.
    studio::AnimationData* data = manager()->getAnimationData(animation);
    studio::MovementData* mov = data ? data->getMovement(movement) : nullptr;
    studio::MovementBoneData* bone = mov ? mov->getMovementBoneData(track) : nullptr;
    return bone ? bone->getFrameData(key) : nullptr;
}

TEST_F(ArmatureConfigTest, XmlAttributesConvertAsTheFormatSays)
{
    // One attribute or child element and the single field it should set. Either floatField or
    // intField is null, and the loop below skips the null one.
    struct Case {
        const char* attributes;
        const char* child;
        float studio::BaseData::*floatField;
        float floatValue;
        int studio::BaseData::*intField;
        int intValue;
    };
    using B = studio::BaseData;
    // Skews are turned from degrees into radians, and kY and y change sign. An unreadable number
    // keeps the field's default, as cX="abc" leaves the scale at 1. Colours follow 2.55 times the
    // multiplier plus the offset, cut to a whole number: 50 gives 127.5 and so 127, 100 comes out
    // just under 255 and so 254, and an offset of 10 gives 265, so results are not held to 255.
    const Case cases[] = {
        {R"(kX="90")", "", &B::skewX, 1.5707964f, nullptr, 0},
        {R"(kY="90")", "", &B::skewY, -1.5707964f, nullptr, 0},
        {R"(y="10" x="3")", "", &B::y, -10.0f, nullptr, 0},
        {R"(cX="abc")", "", &B::scaleX, 1.0f, nullptr, 0},
        {R"(twR="2")", "", &B::tweenRotate, 2.0f, nullptr, 0},
        {"", R"(<colorTransform a="0" aM="50" r="0" rM="100" g="10" gM="100" b="0" bM="0"/>)", nullptr, 0,
         &B::a, 127},
        {"", R"(<colorTransform a="0" aM="50" r="0" rM="100" g="10" gM="100" b="0" bM="0"/>)", nullptr, 0,
         &B::r, 254},
        {"", R"(<colorTransform a="0" aM="50" r="0" rM="100" g="10" gM="100" b="0" bM="0"/>)", nullptr, 0,
         &B::g, 265},
        {"", R"(<colorTransform/>)", nullptr, 0, &B::b, 100},
        {R"(z="-4")", "", nullptr, 0, &B::zOrder, -4},
    };
    struct KeyCase {
        const char* attributes;
        int tweenEasing;
        unsigned int src, dst;
        bool isTween;
    };
    // NaN as easing reads as 0, 2 becomes 3 and 5 stays 5. A bd of 1 gives the same blend as no bd
    // at all. The tween flag is matched by case: "True" or no attribute keeps tweening on, while
    // "true" and "1" turn it off.
    const KeyCase keyCases[] = {
        {R"(twE="NaN")", 0, 1, 771, true},
        {R"(twE="2")", 3, 1, 771, true},
        {R"(twE="5" bd="3")", 5, 774, 771, true},
        {R"(bd="1")", 0, 1, 771, true},
        {R"(bd="5")", 0, 1, 769, true},
        {R"(bd="8" tweenFrame="True")", 0, 770, 1, true},
        {R"(tweenFrame="true")", 0, 1, 771, false},
        {R"(tweenFrame="1")", 0, 1, 771, false},
    };
    // All cases go into one movement of one file, each as its own track named c0, c1 and so on, or
    // k0, k1 and so on. The checking loops count in the same way, so building and checking must
    // walk the tables in the same order.
    std::string xml = R"(<skeleton version="1.5"><animations><animation name="edges"><mov name="m" twE="2">)";
    int n = 0;
    for (const Case& c : cases)
        xml += "<b name=\"c" + std::to_string(n++) + "\"><f " + c.attributes + ">" + c.child + "</f></b>";
    n = 0;
    for (const KeyCase& c : keyCases)
        xml += "<b name=\"k" + std::to_string(n++) + "\"><f " + c.attributes + "/></b>";
    xml +=
        R"(<b name="dl3" dl="3"/><b name="dl1" dl="1"/><b name="dl0" dl="0"/><b name="dlm" dl="-1" sc="0.5"/>)";
    // Three keys lasting 2, 3 and 4. Only the first and last have events, so the closing key can
    // show whether it copied the name.
    xml += R"(<b name="sum"><f dr="2" evt="a"/><f dr="3"/><f dr="4" x="7" evt="c"/></b>)";
    // The same track name twice in one movement; the first one is expected to stay.
    xml += R"(<b name="twice"><f x="1"/></b><b name="twice"><f x="2"/></b>)";
    xml += R"(</mov></animation></animations><TextureAtlas>)";
    // Anchor in pixels over a known size: 10 / 40 = 0.25 across and, because y is flipped, 1 - 30
    // / 40 = 0.25 upwards.
    xml += R"(<SubTexture name="quarter" pX="10" pY="30" width="40" height="40">)";
    xml += R"(<con><con_vt x="1" y="2"/><con_vt x="3"/></con></SubTexture>)";
    xml += R"(<SubTexture name="row" pX="3" pY="0.25" width="4" height="1"/>)";
    xml += R"(<SubTexture name="column" pX="0.25" pY="1" width="1" height="4"/>)";
    xml += R"(<SubTexture name="flat" pX="10" pY="30" width="0" height="0"/>)";
    xml += R"(<SubTexture name="unsized" pX="10" pY="30"/></TextureAtlas></skeleton>)";
    manager()->addArmatureFileInfo(temp.write("edges.xml", xml));

    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + c.child);
        studio::FrameData* key = firstKey("edges", "m", "c" + std::to_string(n++));
        ASSERT_NE(key, nullptr);
        if (c.floatField) {
            EXPECT_NEAR(key->*c.floatField, c.floatValue, 1e-6);
        }
        if (c.intField) {
            EXPECT_EQ(key->*c.intField, c.intValue);
        }
        // The colour flag is set exactly when the key has a colorTransform child, even an empty
        // one.
        EXPECT_EQ(key->isUseColorInfo, *c.child != '\0');
    }
    n = 0;
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.attributes);
        studio::FrameData* key = firstKey("edges", "m", "k" + std::to_string(n++));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->tweenEasing, c.tweenEasing);
        EXPECT_EQ(key->blendFunc.src, c.src);
        EXPECT_EQ(key->blendFunc.dst, c.dst);
        EXPECT_EQ(key->isTween, c.isTween);
    }
    studio::MovementData* mov = manager()->getAnimationData("edges")->getMovement("m");
    // The movement's own easing goes through the same conversion as a key's: the written 2 is read
    // as 3.
    EXPECT_EQ(mov->tweenEasing, 3);
    // A positive delay is stored one lower, so 3 becomes 2 and 1 becomes 0. Zero and negative
    // values are kept, so 0 does not turn into -1.
    EXPECT_FLOAT_EQ(mov->getMovementBoneData("dl3")->delay, 2.0f);
    EXPECT_FLOAT_EQ(mov->getMovementBoneData("dl1")->delay, 0.0f);
    EXPECT_FLOAT_EQ(mov->getMovementBoneData("dl0")->delay, 0.0f);
    EXPECT_FLOAT_EQ(mov->getMovementBoneData("dlm")->delay, -1.0f);
    EXPECT_FLOAT_EQ(mov->getMovementBoneData("dlm")->scale, 0.5f);
    // A track without keys gets no closing key either, since there is no last key to copy.
    EXPECT_EQ(mov->getMovementBoneData("dl0")->frameList.size(), 0u);

    studio::MovementBoneData* sum = mov->getMovementBoneData("sum");
    ASSERT_EQ(sum->frameList.size(), 4u);
    EXPECT_FLOAT_EQ(sum->duration, 9.0f);
    // Running sums of 2, 3 and 4, the last being the closing key.
    const int indexes[] = {0, 2, 5, 9};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sum->getFrameData(k)->frameIndex, indexes[k]) << k;
    EXPECT_FLOAT_EQ(sum->getFrameData(3)->x, 7.0f);
    // The closing key keeps the duration and pose of the key it copies but not its event name, so
    // "c" belongs to one key only.
    EXPECT_EQ(sum->getFrameData(3)->duration, 4);
    EXPECT_EQ(sum->getFrameData(3)->eventName, "");
    EXPECT_FLOAT_EQ(mov->getMovementBoneData("twice")->getFrameData(0)->x, 1.0f);

    studio::TextureData* quarter = manager()->getTextureData("quarter");
    EXPECT_FLOAT_EQ(quarter->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(quarter->pivotY, 0.25f);
    // The file gives a width of 40, but the XML reader uses it only to work out the anchor; the
    // record keeps 0.
    EXPECT_FLOAT_EQ(quarter->width, 0.0f);
    ASSERT_EQ(quarter->getContourData(0)->vertexList.size(), 2u);
    // Contour points have y flipped like poses do, and the second point, written without y, reads
    // as 0.
    EXPECT_EQ(quarter->getContourData(0)->vertexList[0], engine::Vec2(1, -2));
    EXPECT_EQ(quarter->getContourData(0)->vertexList[1], engine::Vec2(3, 0));
    // A texture one pixel high or wide has its anchor like any other.
    studio::TextureData* row = manager()->getTextureData("row");
    // 3 / 4 = 0.75 across and 1 - 0.25 / 1 = 0.75 upwards. A side of exactly 1 is still divided
    // by, as the next texture shows for the width.
    EXPECT_FLOAT_EQ(row->pivotX, 0.75f);
    EXPECT_FLOAT_EQ(row->pivotY, 0.75f);
    studio::TextureData* column = manager()->getTextureData("column");
    EXPECT_FLOAT_EQ(column->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(column->pivotY, 0.75f);
    // A zero size, given or left out, keeps the anchor in the middle instead of dividing by zero.
    for (const char* name : {"flat", "unsized"}) {
        studio::TextureData* texture = manager()->getTextureData(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_FLOAT_EQ(texture->pivotX, 0.5f) << name;
        EXPECT_FLOAT_EQ(texture->pivotY, 0.5f) << name;
    }
}

// Builds one file in which each key has both a duration and an index, skews on opposite sides of
// pi, and a colour, so the version alone decides which of them count. The version is inserted as a
// bare JSON number. The second key's null easing value and numeric flags test type handling along
// the way.
std::string jsonWithVersion(const std::string& version)
{
    return R"({"armature_data":[{"name":"v","version":)" + version +
           R"(,"bone_data":[{"name":"b","color":{"a":1,"r":2,"g":3,"b":4}}]}],
        "animation_data":[{"name":"v","mov_data":[{"name":"m","lp":1,"mov_bone_data":[{"name":"b","frame_data":[
            {"kX":3.0,"kY":-3.0,"dr":2,"fi":0,"color":{"a":9}},
            {"kX":-3.0,"kY":3.0,"dr":3,"fi":7,"twEP":[0.1,null,0.3],"tweenFrame":1}]}]}]}]})";
}

TEST_F(ArmatureConfigTest, JsonVersionThresholdsDecideIndexesUnwrappingAndColours)
{
    struct Case {
        const char* version;
        bool summed, unwrapped, coloured;
    };
    // Three separate limits: indexes are summed below 0.3, skews are unwrapped below 1.0, and
    // colours are read from 1.1. The versions sit on the limits themselves, so a comparison that
    // is off by equality fails here.
    const Case cases[] = {{"0.2", true, true, false},
                          {"0.3", false, true, false},
                          {"0.5", false, true, false},
                          {"1.0", false, false, false},
                          {"1.1", false, false, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = temp.write("v" + std::to_string(n++) + ".json", jsonWithVersion(c.version));
        manager()->addArmatureFileInfo(path);
        studio::MovementData* mov = manager()->getAnimationData("v")->getMovement("m");
        // The file says "lp":1, and a number is not accepted as true.
        EXPECT_FALSE(mov->loop);
        EXPECT_EQ(mov->durationTo, 0) << "no blend-in unless the file gives one";
        studio::MovementBoneData* track = mov->getMovementBoneData("b");
        // Two written keys, plus a closing key only where the durations are summed.
        ASSERT_EQ(track->frameList.size(), c.summed ? 3u : 2u);
        // By summing, the second key starts after the first one's duration of 2; otherwise its own
        // "fi" of 7 is used.
        EXPECT_EQ(track->getFrameData(1)->frameIndex, c.summed ? 2 : 7);
        EXPECT_EQ(track->getFrameData(1)->duration, c.summed ? 3 : 1);
        // The next key's skew is -3, which is 6 away from 3 and so more than half a turn.
        // Unwrapping takes a full turn off this key, giving about -3.283, only 0.283 from its
        // neighbour, so the tween takes the short way round. skewY is the mirror image.
        EXPECT_NEAR(track->getFrameData(0)->skewX, c.unwrapped ? 3.0f - 6.2831853f : 3.0f, 1e-5);
        EXPECT_NEAR(track->getFrameData(0)->skewY, c.unwrapped ? -3.0f + 6.2831853f : -3.0f, 1e-5);
        EXPECT_FALSE(track->getFrameData(1)->isTween);
        ASSERT_EQ(track->getFrameData(1)->easingParamCount, 3);
        // The null reads as 0 but keeps its place; if it were skipped, 0.3 would move to the
        // second position.
        EXPECT_FLOAT_EQ(track->getFrameData(1)->easingParams[1], 0.0f);
        EXPECT_FLOAT_EQ(track->getFrameData(1)->easingParams[2], 0.3f);
        studio::BoneData* bone = manager()->getArmatureData("v")->getBoneData("b");
        EXPECT_EQ(bone->isUseColorInfo, c.coloured);
        EXPECT_EQ(bone->g, c.coloured ? 3 : 255);
        EXPECT_EQ(track->getFrameData(0)->a, c.coloured ? 9 : 255);
        // The key's colour holds only "a", so red stays at 255 in every version.
        EXPECT_EQ(track->getFrameData(0)->r, 255);
        // Every version uses the names "v", "m" and "b", so the file is unloaded before the next
        // one to keep records from carrying over.
        manager()->removeArmatureFileInfo(path);
    }
}

// ---- [Names from data] --------------------------------------------------------------------------

TEST_F(ArmatureConfigTest, NamesFromTheFileResolveUnderItsFolderAndEscapesAreRefused)
{
    // The rider names a nested armature, a particle list beside it and a sprite sheet.
    manager()->addArmatureFileInfo(fixture("walker.json"));
    manager()->addArmatureFileInfo(fixture("rider.json"));
    studio::BoneData* mount = manager()->getArmatureData("rider")->getBoneData("mount");
    ASSERT_EQ(mount->displayDataList.size(), 3u);
    EXPECT_EQ(mount->getDisplayData(1)->displayType, studio::DISPLAY_ARMATURE);
    // A nested armature is looked up by name and so stays as written, while the particle list two
    // lines on becomes a full path under the config file's folder.
    EXPECT_EQ(mount->getDisplayData(1)->displayName, "walker");
    EXPECT_EQ(mount->getDisplayData(2)->displayType, studio::DISPLAY_PARTICLE);
    EXPECT_EQ(mount->getDisplayData(2)->displayName, fixture("fire.plist"));
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("saddle.png"), nullptr);
    const studio::ConfigFileRecord* record = manager()->findConfigFileRecord(fixture("rider.json"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->plistFiles, std::vector<std::string>{fixture("rider_sheet.plist")});

    struct Case {
        const char* plist;
        const char* sheet;
    };
    // Three ways out of the folder: climbing at once, an absolute path, and going into a subfolder
    // only to climb out further. In the last one "sub/.." cancels out and the second ".." leads
    // above the folder.
    const Case cases[] = {{"../../outside.plist", "../sheet.png"},
                          {"/etc/fire.plist", "/etc/sheet.png"},
                          {"sub/../../up.plist", "a/../../b.png"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        const std::string name = "hostile" + std::to_string(n++);
        const std::string json = R"({"armature_data":[{"name":")" + name +
                                 R"(","bone_data":[{"name":"b","display_data":[{"displayType":2,"plist":")" +
                                 c.plist + R"("}]}]}],"config_file_path":[")" + c.sheet + R"("]})";
        // The config sits in a subfolder, so "../sheet.png" points into the test's own directory
        // and is still outside the folder that counts.
        const std::string path = temp.write("deep/" + name + ".json", json);
        test::LogCapture log;
        manager()->addArmatureFileInfo(path);
        const std::string lines = log.take();
        EXPECT_NE(lines.find("Armature: " + path + ": particle list"), std::string::npos) << lines;
        EXPECT_NE(lines.find("Armature: " + path + ": sprite sheet"), std::string::npos) << lines;
        // One line for each refused name and nothing more, so a file with bad names does not flood
        // the log.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
        studio::BoneData* bone = manager()->getArmatureData(name)->getBoneData("b");
        // The display stays in the list with an empty name, so the indexes of the displays after
        // it do not shift.
        EXPECT_EQ(bone->getDisplayData(0)->displayName, "");
        EXPECT_TRUE(manager()->findConfigFileRecord(path)->plistFiles.empty());
    }
}

TEST_F(ArmatureConfigTest, SheetsLoadAtOnceOnlyWhenBothFilesExistAndTheListIsNoParticleList)
{
    for (const char* name : {"fire.plist", "rider_sheet.plist", "rider_sheet.png"})
        temp.write(name, test::readFile(fixture(name)));
    // With this copy, fire.plist has an image beside it, and only its content as a particle list
    // keeps it from being loaded as a sheet.
    temp.write("fire.png", test::readFile(fixture("rider_sheet.png")));
    struct Case {
        const char* sheets;
        size_t loaded;
    };
    // A sheet name leads to its list by suffix: "rider_sheet" without one still finds the sheet,
    // while "rider_sheet.a.b" does not. An entry that is not a string at the front leaves nothing
    // loaded, even with a good name after it.
    const Case cases[] = {{R"("rider_sheet.png")", 1}, {R"("fire.png")", 0},
                          {R"("missing.png")", 0},     {R"(5, "rider_sheet.png")", 0},
                          {R"("rider_sheet")", 1},     {R"("rider_sheet.a.b")", 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheets);
        const std::string path = temp.write("sheets" + std::to_string(n++) + ".json",
                                            std::string(R"({"config_file_path":[)") + c.sheets + "]}");
        manager()->addArmatureFileInfo(path);
        EXPECT_EQ(manager()->findConfigFileRecord(path)->plistFiles.size(), c.loaded);
        manager()->removeArmatureFileInfo(path);
    }
    // The explicit form loads its own sheet and none the file names.
    const std::string path = temp.write("explicit.json", R"({"config_file_path":["fire.png"]})");
    // This overload takes the image before the list, whereas
    // SpriteFrameRegistry::addSpriteFrameFromFile takes the list first. Both are plain strings, so
    // the compiler will not notice a swap.
    manager()->addArmatureFileInfo(temp.file("rider_sheet.png"), temp.file("rider_sheet.plist"), path);
    EXPECT_EQ(manager()->findConfigFileRecord(path)->plistFiles,
              std::vector<std::string>{temp.file("rider_sheet.plist")});
}

// ---- [Data manager and sprite-frame registry] ---------------------------------------------------

TEST_F(ArmatureConfigTest, ReplacingOrUnloadingDataFreesNothingAHolderStillKeeps)
{
    manager()->addArmatureFileInfo(fixture("walker.json"));
    studio::ArmatureData* held = manager()->getArmatureData("walker");
    studio::AnimationData* heldAnimation = manager()->getAnimationData("walker");
    // These references belong to the test. Without them the records could be freed by the
    // replacement or the unload below, and the later checks would read dead objects.
    held->retain();
    heldAnimation->retain();

    // Re-registering the name releases the registry's reference only.
    studio::ArmatureData* replacement = studio::ArmatureData::create();
    replacement->name = "walker";
    manager()->addArmatureData("walker", replacement, fixture("walker.json"));
    EXPECT_EQ(manager()->getArmatureData("walker"), replacement);
    // Only the reference taken above remains.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(held->getBoneData("bone07")->parentName, "bone03");

    // The file's list names walker twice; unloading removes the entry once and keeps the holder's.
    EXPECT_EQ(manager()->findConfigFileRecord(fixture("walker.json"))->armatures.size(), 2u);
    manager()->removeArmatureFileInfo(fixture("walker.json"));
    EXPECT_EQ(manager()->getArmatureData("walker"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("walker"), nullptr);
    EXPECT_EQ(manager()->getTextureData("part00"), nullptr);
    EXPECT_EQ(manager()->findConfigFileRecord(fixture("walker.json")), nullptr);
    // Holding the animation keeps everything beneath it: movement, track and all four keys are
    // still readable after the file was unloaded.
    EXPECT_EQ(heldAnimation->getMovement("walk")->getMovementBoneData("bone29")->frameList.size(), 4u);
    held->release();
    heldAnimation->release();

    // The path may be loaded again; a second load without removal reads nothing.
    manager()->addArmatureFileInfo(fixture("walker.json"));
    studio::ArmatureData* reloaded = manager()->getArmatureData("walker");
    ASSERT_NE(reloaded, nullptr);
    manager()->addArmatureFileInfo(fixture("walker.json"));
    EXPECT_EQ(manager()->getArmatureData("walker"), reloaded);
    // The list started afresh with the reload, and the ignored second load added nothing to it.
    EXPECT_EQ(manager()->findConfigFileRecord(fixture("walker.json"))->armatures.size(), 1u);

    // Removing a path never loaded leaves no record behind; a new manager starts empty.
    manager()->removeArmatureFileInfo("never/loaded.json");
    EXPECT_EQ(manager()->findConfigFileRecord("never/loaded.json"), nullptr);
    ArmatureDataManager::destroyInstance();
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
    manager()->addArmatureFileInfo(fixture("walker.json"));
    EXPECT_NE(manager()->getArmatureData("walker"), nullptr);
}

TEST_F(ArmatureConfigTest, TheRegistryHoldsEachSheetsFramesOnceUntilItIsRemoved)
{
    studio::SpriteFrameRegistry* registry = studio::SpriteFrameRegistry::getInstance();
    const std::string plist = fixture("rider_sheet.plist");
    const std::string image = fixture("rider_sheet.png");
    registry->addSpriteFrameFromFile(plist, image);
    engine::SpriteFrame* saddle = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("saddle.png");
    ASSERT_NE(saddle, nullptr);
    saddle->retain();
    // Counts every reference at this point: the cache's, the registry's and the test's own. After
    // removal it must be lower by exactly two.
    const unsigned int held = saddle->getReferenceCount();
    // Added twice, removed once: neither the registry nor the cache keeps a reference.
    registry->addSpriteFrameFromFile(plist, image);
    ASSERT_NE(registry->heldFrames(plist), nullptr);
    EXPECT_EQ(registry->heldFrames(plist)->size(), 2u);
    registry->removeSpriteFrameFromFile(plist);
    EXPECT_EQ(registry->heldFrames(plist), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("saddle.png"), nullptr);
    EXPECT_EQ(saddle->getReferenceCount(), held - 2);
    saddle->release();
    // Removing or looking up an unknown sheet must not create an empty entry for it.
    registry->removeSpriteFrameFromFile("never-added.plist");
    EXPECT_EQ(registry->heldFrames("never-added.plist"), nullptr);
}

TEST_F(ArmatureConfigTest, TheSuffixPicksTheReaderInAnyCaseAndAPathIsReadOnceUntilRemoved)
{
    struct Case {
        const char* name;
        const char* source;
        bool async;
        bool read;
    };
    // The last two columns say whether to load on the worker and whether the walker should appear.
    // An unknown suffix is refused when loading at once but read as XML on the worker, hence the
    // two rows for hero.txt.
    const Case cases[] = {
        {"hero.ExportJson", "walker.json", false, true}, {"hero.CSB", "walker.csb", false, true},
        {"hero.XML", "walker.xml", false, true},         {"hero.txt", "walker.xml", false, false},
        {"hero.txt", "walker.xml", true, true},          {"hero.Json", "walker.json", true, true}};
    auto* probe = new ProgressProbe();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.async ? " on the worker" : " at once"));
        // Each case gets a numbered folder, because a path already loaded is skipped and hero.txt
        // appears twice.
        const std::string path =
            temp.write(std::to_string(n++) + "/" + c.name, test::readFile(fixture(c.source)));
        if (c.async) {
            manager()->addArmatureFileInfoAsync(path, probe, schedule_selector(ProgressProbe::onProgress));
            ASSERT_TRUE(stepWhileLoading(*probe));
        } else {
            manager()->addArmatureFileInfo(path);
        }
        EXPECT_EQ(manager()->getArmatureData("walker") != nullptr, c.read);
        // Without this, a walker left from one case would make the check of the next one true.
        manager()->removeArmatureFileInfo(path);
    }
    probe->release();

    // A path whose first load found no file stays loaded until it is removed.
    const std::string late = temp.file("late.json");
    manager()->addArmatureFileInfo(late);
    temp.write("late.json", test::readFile(fixture("walker.json")));
    manager()->addArmatureFileInfo(late);
    EXPECT_EQ(manager()->getArmatureData("walker"), nullptr);
    manager()->removeArmatureFileInfo(late);
    manager()->addArmatureFileInfo(late);
    EXPECT_NE(manager()->getArmatureData("walker"), nullptr);
}

// ---- [Hostile input] ----------------------------------------------------------------------------

TEST_F(ArmatureConfigTest, CutAndHostileFilesGiveFewerRecordsAndLeaveEarlierOnesIntact)
{
    manager()->addArmatureFileInfo(fixture("walker.json"));
    // Textures are left out because the table covers every texture in the manager, and the cut
    // files add some of their own.
    const Fields before = recordsOf("walker", false);
    for (const char* source : {"walker.xml", "walker.json", "rider.json", "walker_v11.csb"}) {
        const std::string text = test::readFile(fixture(source));
        const std::string suffix = std::string(source).substr(std::string(source).rfind('.'));
        // Makes at most 37 cuts per file, whatever its size. The added 1 keeps the step above zero
        // for texts shorter than 37 characters.
        for (size_t cut = 1; cut < text.size(); cut += text.size() / 37 + 1) {
            std::string copy = text.substr(0, cut);
            // Renamed so that they register beside the intact figure, not over it.
            for (const char* name : {"walker", "part"})
                for (size_t at = copy.find(name); at != std::string::npos; at = copy.find(name, at + 1))
                    copy.replace(at, 4, "cutx");
            manager()->addArmatureFileInfo(temp.write("cut" + std::to_string(cut) + suffix, copy));
        }
    }
    // Durations whose sum exceeds an int, a colour multiplier of the largest int, arrays nested
    // 200000 deep, and JSON numbers too large for a float or an int.
    const std::string hostile[] = {
        R"(<a><animations><animation name="h"><mov name="m"><b name="x"><f dr="2147483647"/><f dr="2147483647"/>)"
        R"(<f dr="-2147483648"/></b></mov></animation></animations></a>)",
        R"(<a><animations><animation name="h"><mov name="m"><b name="x"><f><colorTransform aM="2147483647"/></f>)"
        R"(</b></mov></animation></animations></a>)",
        std::string(200000, '[') + std::string(200000, ']'),
        R"({"animation_data":[{"name":"h","mov_data":[{"name":"m","mov_bone_data":[{"name":"x","frame_data":[)"
        R"({"dr":2147483647,"x":1e39,"z":1e300},{"dr":2147483647,"fi":-5}]}]}]}]})",
    };
    // Trees the binary reader refuses: one line each, nothing registered.
    for (const char* name :
         {"cut_header", "children_outside", "cycle", "too_deep", "huge_body", "inflates_long"}) {
        SCOPED_TRACE(name);
        const std::string path =
            temp.write(std::string(name) + ".csb",
                       test::readFile(test::fixturesDir() + "/studio/hostile/" + name + ".csb"));
        test::LogCapture log;
        manager()->addArmatureFileInfo(path);
        EXPECT_EQ(log.lineCount(), 1);
        // The path still gets a record although nothing was read from it, so the lookup is not
        // null and the list is simply empty.
        EXPECT_EQ(manager()->findConfigFileRecord(path)->armatures.size(), 0u);
    }
    int n = 0;
    for (const std::string& text : hostile)
        manager()->addArmatureFileInfo(
            temp.write("hostile" + std::to_string(n++) + (text[0] == '<' ? ".xml" : ".json"), text));
    // The JSON text is loaded last and has two keys, so key 2 is the closing one.
    studio::FrameData* closing = firstKey("h", "m", "x", 2);
    ASSERT_NE(closing, nullptr);
    // 2147483647 added twice stops at the largest int; wrapped around it would be -2.
    EXPECT_EQ(closing->frameIndex, 2147483647);
    // A tolerance of zero: the walker loaded first must be untouched, down to the last digit kept.
    expectSameRecords(before, recordsOf("walker", false), 0);
    EXPECT_EQ(manager()->getTextureData("part00")->contourDataList.size(), 2u);
}

TEST_F(ArmatureConfigTest, AFileWithMoreEntriesThanTheCapKeepsWhatCameFirstWithOneLine)
{
    std::string json =
        R"({"armature_data":[{"name":"big","bone_data":[{"name":"first"}]}],)"
        R"("animation_data":[{"name":"big","mov_data":[{"name":"m","mov_bone_data":[{"name":"b",)"
        R"("frame_data":[{"twEP":[)";
    // Runs to the cap inclusive, so this one list already has one entry too many on its own.
    for (size_t i = 0; i <= studio::kMaxConfigEntries; ++i)
        json += i ? ",0" : "0";
    json += "]},{}]}]}]}]}";
    const std::string path = temp.write("big.json", json);
    test::LogCapture log;
    manager()->addArmatureFileInfo(path);
    const std::string lines = log.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(lines.find("Armature: " + path + ": more than"), std::string::npos) << lines;
    // The bone came before the long list and is kept.
    EXPECT_NE(manager()->getArmatureData("big")->getBoneData("first"), nullptr);
    studio::FrameData* key = firstKey("big", "m", "b");
    ASSERT_NE(key, nullptr);
    // The list that went over the cap is dropped whole, while the key that contained it remains.
    EXPECT_EQ(key->easingParamCount, 0);
}

TEST_F(ArmatureConfigTest, AHundredThousandBoneChainWithATrackPerBoneLoadsWhole)
{
    // Each bone is the previous one's child, and each track's armature-space key is made relative
    // to the parent bone's track: a lookup per track that must not walk the movement.
    constexpr int bones = 100000;
    std::string xml = R"(<skeleton name="chain" version="1.5"><armatures><armature name="chain">)";
    for (int i = 0; i < bones; ++i)
        xml += "<b name=\"b" + std::to_string(i) + "\"" +
               (i ? " parent=\"b" + std::to_string(i - 1) + "\"" : std::string()) + "/>";
    xml += R"(</armature></armatures><animations><animation name="chain"><mov name="m" dr="1">)";
    // Keys are written in armature space, 3 further right for each bone. Bone i at 3 * i minus its
    // parent at 3 * (i - 1) leaves 3, and the first bone, with no parent, keeps 0.
    for (int i = 0; i < bones; ++i)
        xml += "<b name=\"b" + std::to_string(i) + "\"><f x=\"" + std::to_string(3 * i) + "\" dr=\"1\"/></b>";
    xml += "</mov></animation></animations></skeleton>";
    const std::string path = temp.write("chain.xml", xml);

    test::LogCapture log;
    manager()->addArmatureFileInfo(path);
    EXPECT_EQ(log.take(), "");
    ASSERT_NE(manager()->getArmatureData("chain"), nullptr);
    EXPECT_EQ(manager()->getArmatureData("chain")->boneDataDic.size(), static_cast<size_t>(bones));
    // Both ends, the second bone and the middle stand in for the whole chain.
    for (int i : {0, 1, bones / 2, bones - 1}) {
        SCOPED_TRACE(i);
        studio::FrameData* key = firstKey("chain", "m", "b" + std::to_string(i));
        ASSERT_NE(key, nullptr);
        EXPECT_FLOAT_EQ(key->x, i ? 3.0f : 0.0f) << "the key is 3 to the right of its parent's";
    }
}

// ---- [Loading on the worker] --------------------------------------------------------------------

TEST_F(ArmatureConfigTest, LoadsOnTheWorkerReportTheirBatchOneFilePerFrameInRequestOrder)
{
    auto* probe = new ProgressProbe();
    const auto selector = schedule_selector(ProgressProbe::onProgress);
    manager()->addArmatureFileInfoAsync(fixture("walker.xml"), probe, selector);
    manager()->addArmatureFileInfoAsync(fixture("rider.json"), probe, selector);
    manager()->addArmatureFileInfoAsync(fixture("walker_v11.json"), probe, selector);
    // The probe's own reference and one for each of the three requests.
    EXPECT_EQ(probe->getReferenceCount(), 4u);
    // Nothing is registered before the main thread takes the results.
    EXPECT_EQ(manager()->getArmatureData("walker"), nullptr);
    // A path already requested reports the batch at once and queues nothing.
    manager()->addArmatureFileInfoAsync(fixture("walker.xml"), probe, selector);
    ASSERT_EQ(probe->heard.size(), 1u);
    // None of the three files has been delivered, so the batch stands at 0 / 3.
    EXPECT_FLOAT_EQ(probe->heard[0].first, 0.0f);
    // Cleared so that the indexes below match the three deliveries.
    probe->heard.clear();

    ASSERT_TRUE(stepWhileLoading(*probe));
    ASSERT_EQ(probe->heard.size(), 3u);
    const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(probe->heard[i].first, expected[i]) << i;
    // Strictly rising frame numbers show that no two files were delivered in the same frame.
    EXPECT_LT(probe->heard[0].second, probe->heard[1].second);
    EXPECT_LT(probe->heard[1].second, probe->heard[2].second);
    // Each delivery gave back the reference its request had taken.
    EXPECT_EQ(probe->getReferenceCount(), 1u);

    // The walker came from the XML file: the colours of the later JSON file replaced it.
    ASSERT_NE(manager()->getArmatureData("walker"), nullptr);
    EXPECT_TRUE(manager()->getArmatureData("walker")->getBoneData("bone04")->isUseColorInfo);
    EXPECT_NE(manager()->getArmatureData("rider"), nullptr);
    // Sheets named by the rider were registered on the main thread as it completed.
    EXPECT_EQ(manager()->findConfigFileRecord(fixture("rider.json"))->plistFiles,
              std::vector<std::string>{fixture("rider_sheet.plist")});

    // With nothing outstanding a repeated path reports 1.0.
    manager()->addArmatureFileInfoAsync(fixture("rider.json"), probe, selector);
    ASSERT_EQ(probe->heard.size(), 4u);
    EXPECT_FLOAT_EQ(probe->heard[3].first, 1.0f);

    // A batch that completes halfway reports 0.5 to a repeated request.
    probe->heard.clear();
    manager()->addArmatureFileInfoAsync(fixture("walker_v05.json"), probe, selector);
    manager()->addArmatureFileInfoAsync(fixture("walker_scale2.json"), probe, selector);
    // Stops after the first of the two deliveries instead of waiting for the whole batch, so the
    // repeated request finds it half done.
    ASSERT_TRUE(stepUntil(
        *probe, [&] { return !probe->heard.empty(); }, "the progress callback"));
    manager()->addArmatureFileInfoAsync(fixture("walker_v05.json"), probe, selector);
    ASSERT_EQ(probe->heard.size(), 2u);
    // One of two. The count began anew with this batch; with the three files from before included
    // it would be 4 / 5.
    EXPECT_FLOAT_EQ(probe->heard[1].first, 0.5f);
    ASSERT_TRUE(stepWhileLoading(*probe));
    EXPECT_FLOAT_EQ(probe->heard.back().first, 1.0f);
    probe->release();
}

TEST_F(ArmatureConfigTest, DestroyingTheManagerWithLoadsOutstandingDropsThemAndReleasesTheirTargets)
{
    auto* probe = new ProgressProbe();
    const auto selector = schedule_selector(ProgressProbe::onProgress);
    for (const char* name : {"walker.xml", "walker.json", "rider.json", "walker_v11.json"})
        manager()->addArmatureFileInfoAsync(fixture(name), probe, selector);
    // A target without a function is kept until its request completes.
    manager()->addArmatureFileInfoAsync(fixture("walker_v2.xml"), probe, nullptr);
    // One of its own, four from the loop and one from the request without a function.
    EXPECT_EQ(probe->getReferenceCount(), 6u);
    // One frame may deliver one file or none, depending on how far the worker has got, so the
    // check below allows up to one callback.
    test::stepFrames(1);
    ArmatureDataManager::destroyInstance();
    // Destroying the manager releases the targets at once, without waiting for the worker's
    // results.
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    const size_t heard = probe->heard.size();
    EXPECT_LE(heard, 1u);
    // Further frames must not bring a late callback from a load that was dropped.
    test::stepFrames(3);
    EXPECT_EQ(probe->heard.size(), heard);
    // Everything was forgotten: the same path loads again.
    manager()->addArmatureFileInfo(fixture("walker.xml"));
    EXPECT_NE(manager()->getArmatureData("walker"), nullptr);
    probe->release();
}

} // namespace
