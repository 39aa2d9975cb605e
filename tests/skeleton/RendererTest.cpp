// The skeleton nodes on a real GL surface, read back as pixels: each attachment kind drawn where
// its bones are posed, one draw per run of page and blend mode, vertex colours with and without
// premultiplied alpha, bounding boxes neither drawn nor measured, meshes larger than the scratch
// buffers, files that do not read, debug outlines; and the animation node's clock and listeners.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DrawingGLTest.h"
#include "GLReadBack.h"
#include "SkeletonTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "skeleton/PolygonBatch.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

using skeleton::SkeletonAnimation;
using skeleton::SkeletonRenderer;
using skeletontest::fixture;
using skeletontest::quoted;
using test::Pixel;
using namespace test::colours;

// Colours are compared through this rather than for equality, since blending rounds: half of 255
// is 127.5, which a surface may store as 127 or 128.
constexpr test::PixelNear near{3};

// Holds one reference to each node a test loads or keeps, so nodes survive the frames that show()
// steps. A test that wants a parent to be the sole owner must take the node out of _kept and
// release it itself, or TearDown releases it a second time.
class SkeletonNodes : public test::DrawingGLTest {
protected:
    void TearDown() override
    {
        // The nodes go before the base class tears down, while the GL surface and the director
        // they were made with are still there.
        for (engine::Node* node : _kept)
            node->release();
        test::DrawingGLTest::TearDown();
    }

    // A skeleton node over the fixture atlas from JSON text written to a scratch file.
    template <class Node = SkeletonRenderer> Node* load(const std::string& json)
    {
        // Every call writes the same file name, so a test holds one skeleton file at a time. The
        // JSON literals in these tests use single quotes to avoid escapes and pass through
        // quoted() on their way to the file.
        const std::string path = _dir.write("skeleton.json", quoted(json));
        return keep(Node::createWithFile(path, fixture("hero.atlas")));
    }

    // Frames drain the autorelease pool: the test's nodes live until it ends.
    template <class Node> Node* keep(Node* node)
    {
        // A null from a failed load passes through unkept, which lets the caller's ASSERT_NE
        // report it and keeps TearDown from releasing null.
        if (node) {
            node->retain();
            _kept.push_back(node);
        }
        return node;
    }

    // Shows node at the view's centre for one frame; inspect runs after drawing with the draws the
    // node added.
    void show(engine::Node* node, const std::function<void(int draws)>& inspect)
    {
        // A frame of an empty scene may have draws of its own; they are measured first and
        // subtracted, so inspect sees the node's share alone.
        const int baseline = drawsOfOneFrame(nullptr, [](int) {});
        drawsOfOneFrame(node, [&](int draws) { inspect(draws - baseline); });
    }

    // Pushes a fresh scene holding node, or nothing when node is null, steps one frame and answers
    // the batch count the renderer reports after drawing. inspect runs inside that frame, before
    // this method returns.
    int drawsOfOneFrame(engine::Node* node, const std::function<void(int)>& inspect)
    {
        // Forgets the cached GL state, so the frame sets what it needs instead of skipping calls
        // because of what an earlier frame or read-back left behind.
        engine::GL::invalidateStateCache();
        engine::Scene* scene = engine::Scene::create();
        if (node) {
            // The centre is (240, 160) in the view, which the bounding box expectations rely on;
            // at() measures its offsets from the same point.
            node->setPosition(test::kGLViewWidth / 2, test::kGLViewHeight / 2);
            scene->addChild(node);
        }
        int draws = 0;
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        // Both the batch count and the pixels are taken here, right after drawing, because GL does
        // not promise that the back buffer keeps its contents once it is swapped. The lambda
        // refers to locals of this method, so the listener has to be removed before the method
        // returns.
        engine::EventListenerCustom* listener =
            dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
                draws = static_cast<int>(director()->getRenderer()->getDrawnBatches());
                inspect(draws);
            });
        director()->pushScene(scene);
        test::stepFrames(1);
        // Removed before the second frame below; otherwise inspect would run again on a frame
        // without the node and draws would be overwritten.
        dispatcher->removeEventListener(listener);
        director()->popScene();
        // The director changes scenes as frames run, so one more frame completes the pop and the
        // same node can be put into a new scene by the next show().
        test::stepFrames(1);
        return draws;
    }

    // The pixel at (dx, dy) from the view's centre.
    static Pixel at(int dx, int dy)
    {
        return test::readPixel(static_cast<int>(test::kGLViewWidth / 2) + dx,
                               static_cast<int>(test::kGLViewHeight / 2) + dy);
    }

    test::TempDir _dir;
    // One reference per entry, released in TearDown. An entry must be erased before its node can
    // be destroyed by other means.
    std::vector<engine::Node*> _kept;
};

// Bones root > body and spin; slots of the given attachments, all normal blending.
std::string kinds(const std::string& slots, const std::string& skin)
{
    // Both arguments are spliced in as they are: slots is a bare comma-separated list of objects
    // and skin a bare list of members, without outer brackets. The bone order matters too, since
    // skinned vertices name bones by index: root 0, body 1, spin 2.
    return "{'bones':[{'name':'root'},{'name':'body','parent':'root'},{'name':'spin','parent':'root'}],"
           "'slots':[" +
           slots + "],'skins':{'default':{" + skin + "}}}";
}

// Corners as x,y pairs, counterclockwise from the bottom left, 16 units on a side around the bone.
const char* const kSquare = "[-8,-8,8,-8,8,8,-8,8]";
// One pair per corner of kSquare. v runs downwards in the texture, so the bottom corners take v =
// 1 and the top ones v = 0.
const char* const kUvs = "[0,1,1,1,1,0,0,0]";

// The skinned entry is a template with empty arrays; the test that uses it swaps in a real path,
// vertices and triangles by searching for that exact text. The x offsets keep the attachments
// apart, so each can be probed by one pixel.
const std::string kAllKinds = kinds(
    "{'name':'r','bone':'body','attachment':'red'},{'name':'y','bone':'body','attachment':'yellow'},"
    "{'name':'m','bone':'body','attachment':'mesh'},{'name':'k','bone':'body','attachment':'skinned'},"
    "{'name':'h','bone':'body','attachment':'hit'}",
    std::string("'r':{'red':{'x':-80,'width':16,'height':16}},"
                "'y':{'yellow':{'x':-40,'width':16,'height':8}},"
                "'m':{'mesh':{'type':'mesh','path':'blue','vertices':") +
        kSquare + ",'uvs':" + kUvs +
        ",'triangles':[0,1,2,2,3,0]}},"
        "'k':{'skinned':{'type':'skinnedmesh','path':'cyan-less','vertices':[],'uvs':[],'triangles':[]}},"
        "'h':{'hit':{'type':'boundingbox','vertices':[60,60,90,60,90,90]}}");

TEST_F(SkeletonNodes, EachAttachmentKindIsDrawnWhereItsBonesArePosed)
{
    // The skinned square sits half on body and half on spin, 40 to the right.
    std::string skinned;
    // Each corner becomes a bone count followed by index, x, y and weight per bone. The first one
    // reads 2,1,32,-8,0.5,2,32,-8,0.5: half on bone 1 (body) and half on bone 2 (spin), at -8 + 40
    // = 32. Positions are relative to each bone, and both bones start at the origin, so the halves
    // agree.
    const int square[8] = {-8, -8, 8, -8, 8, 8, -8, 8};
    for (int i = 0; i < 8; i += 2)
        skinned += std::string(i ? "," : "") + "2,1," + std::to_string(square[i] + 40) + "," +
                   std::to_string(square[i + 1]) + ",0.5,2," + std::to_string(square[i] + 40) + "," +
                   std::to_string(square[i + 1]) + ",0.5";
    std::string json = kAllKinds;
    // The searched text must match kAllKinds character for character. If the two drift apart, find
    // answers npos and replace throws std::out_of_range.
    json.replace(json.find("'path':'cyan-less','vertices':[],'uvs':[],'triangles':[]"),
                 std::string("'path':'cyan-less','vertices':[],'uvs':[],'triangles':[]").size(),
                 "'path':'yellow','vertices':[" + skinned + "],'uvs':" + kUvs + ",'triangles':[0,1,2,2,3,0]");
    SkeletonRenderer* node = load(json);
    ASSERT_NE(node, nullptr);
    // An unknown skin name is answered with false, and the checks below show that the node still
    // draws afterwards.
    EXPECT_FALSE(node->setSkin(std::string("missing")));
    EXPECT_TRUE(node->setSkin(std::string())) << "no skin: the default skin's attachments";
    node->updateWorldTransform();
    show(node, [](int) {
        EXPECT_TRUE(near(at(-80, 0), kRed));
        EXPECT_TRUE(near(at(-40, 0), kYellow)); // stored turned in the page
        EXPECT_TRUE(near(at(0, 0), kBlue));
        EXPECT_TRUE(near(at(40, 0), kYellow));
        // The square covers 32 to 48 across and -8 to 8 up, so this probe is two units inside its
        // lower right corner; a square drawn too small or off its place would miss it.
        EXPECT_TRUE(near(at(46, -6), kYellow)) << "near the skinned square's corner";
        // In the gap between the red region, which ends at -72, and the yellow one, which begins
        // at -48.
        EXPECT_TRUE(near(at(-60, 0), kBlack));
        // The point lies inside the triangle (60,60), (90,60), (90,90), so it would be coloured if
        // the box were drawn.
        EXPECT_TRUE(near(at(75, 70), kBlack)); // the bounding box is not drawn
    });

    // Moving spin by 20 up moves the skinned square by half of that.
    spBone* body = node->findBone("body");
    body->y = -30;
    node->findBone("spin")->y = 50;
    // The fields written above are the bones' local pose; drawing uses the world transforms, which
    // this call computes from them.
    node->updateWorldTransform();
    show(node, [](int) {
        EXPECT_TRUE(near(at(-80, -30), kRed));
        EXPECT_TRUE(near(at(0, -30), kBlue));
        // The weights put the skinned square halfway between its bones: 0.5 * -30 + 0.5 * 50 = 10.
        EXPECT_TRUE(near(at(40, 10), kYellow));
        // Where the square would be if it followed body alone; it now covers 2 to 18 up, so this
        // stays black.
        EXPECT_TRUE(near(at(40, 0 - 30), kBlack));
    });

    const engine::Rect box = node->getBoundingBox();
    // The red region is centred at -80 and 8 wide on either side, giving -88; on the right the
    // skinned square ends at 40 + 8 = 48. Both are offset by the node's position.
    EXPECT_NEAR(box.getMinX(), 240 - 88, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 240 + 48, 1e-3);
    // The bounding box's top vertex is at 90 on body, which sits at -30, so counting it would give
    // exactly 160 + 60. The highest drawn vertex is the skinned square's, at 10 + 8 = 18.
    EXPECT_LT(box.getMaxY(), 160 + 60); // the box's vertices are not counted
}

TEST_F(SkeletonNodes, OneDrawPerRunOfPageAndBlendMode)
{
    // Builds one slot per pair of region and blend mode, named s0, s1 and so on, in drawing order.
    // Regions are 16 wide at steps of 20 starting from -60, so they do not overlap.
    auto slots = [](const std::vector<std::pair<const char*, const char*>>& regions) {
        std::string list, skin;
        int i = 0;
        for (const auto& region : regions) {
            const std::string name = "s" + std::to_string(i);
            list += std::string(i ? "," : "") + "{'name':'" + name + "','bone':'body','attachment':'" +
                    region.first + "','blend':'" + region.second + "'}";
            skin += std::string(i ? "," : "") + "'" + name + "':{'" + region.first +
                    "':{'x':" + std::to_string(i * 20 - 60) + ",'width':16,'height':16}}";
            ++i;
        }
        return kinds(list, skin);
    };
    // A draw ends whenever the page or the blend mode differs from the slot before, even if an
    // earlier slot had the same pair: red, additive green, blue takes three draws, since joining
    // blue to red would change the drawing order.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> regions;
        int draws;
    } cases[] = {
        {"one page", {{"red", "normal"}, {"green", "normal"}, {"blue", "normal"}}, 1},
        {"alternating pages",
         {{"red", "normal"}, {"white", "normal"}, {"green", "normal"}, {"cyan", "normal"}},
         4},
        {"an additive slot between", {{"red", "normal"}, {"green", "additive"}, {"blue", "normal"}}, 3},
        {"every blend mode",
         {{"red", "normal"}, {"green", "additive"}, {"blue", "multiply"}, {"red", "screen"}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonRenderer* node = load(slots(c.regions));
        ASSERT_NE(node, nullptr);
        node->updateWorldTransform();
        show(node, [&](int draws) { EXPECT_EQ(draws, c.draws); });
    }

    // The fixture: four blend modes on page 1, then page 2; its bounding box is not drawn.
    SkeletonRenderer* hero =
        keep(SkeletonRenderer::createWithFile(fixture("hero.json"), fixture("hero.atlas")));
    ASSERT_NE(hero, nullptr);
    hero->updateWorldTransform();
    show(hero, [](int draws) { EXPECT_EQ(draws, 5); });
}

TEST_F(SkeletonNodes, VertexColourIsPremultipliedOnlyWhenTheTexturesAre)
{
    const std::string json = kinds("{'name':'w','bone':'body','attachment':'white','color':'ffffff80'}",
                                   "'w':{'white':{'width':16,'height':16}}");
    const struct {
        bool premultiplied;
        int channel;
    } cases[] = {{true, 127}, {false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.premultiplied);
        SkeletonRenderer* node = load(json);
        ASSERT_NE(node, nullptr);
        // The colour's 80 hex parses to 128/255, about 0.502; this sets exactly one half.
        // Premultiplied white then gives 0.5 * 255 = 127.5 over black, while unmultiplied white
        // keeps its full 255.
        node->findSlot("w")->a = 0.5f;
        node->setOpacityModifyRGB(c.premultiplied);
        node->updateWorldTransform();
        show(node, [&](int) { EXPECT_TRUE(near(at(0, 0), Pixel{c.channel, c.channel, c.channel, 255})); });
    }
}

// A mesh of columns x rows vertices over a 32-unit square at x, on the blue region.
std::string grid(const char* name, int columns, int rows, int x)
{
    std::string vertices, uvs, triangles;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Runs from 0 to 1 across the columns, so columns must be at least 2, and rows
            // likewise for v, or the division is by zero.
            const float u = static_cast<float>(i) / static_cast<float>(columns - 1);
            const float v = static_cast<float>(j) / static_cast<float>(rows - 1);
            vertices += (vertices.empty() ? "" : ",") + std::to_string(x - 16 + u * 32) + "," +
                        std::to_string(-16 + v * 32);
            // v is flipped because the texture's runs downwards while the rows are built upwards.
            uvs += (uvs.empty() ? "" : ",") + std::to_string(u) + "," + std::to_string(1 - v);
            // Vertices in the last column or row begin no cell, so a grid has (columns - 1) *
            // (rows - 1) cells of two triangles each.
            if (i + 1 < columns && j + 1 < rows) {
                // a is this vertex, b its right neighbour, c the one above and d the one above b.
                // With 30 columns the first cell is 0, 1, 30, 31 and its triangles are 0,1,31 and
                // 31,30,0.
                const int a = j * columns + i, b = a + 1, c = a + columns, d = c + 1;
                triangles += (triangles.empty() ? "" : ",") + std::to_string(a) + "," + std::to_string(b) +
                             "," + std::to_string(d) + "," + std::to_string(d) + "," + std::to_string(c) +
                             "," + std::to_string(a);
            }
        }
    // The slot and its attachment share the name, which is also the name the log line is searched
    // for.
    return std::string("'") + name + "':{'" + name + "':{'type':'mesh','path':'blue','vertices':[" +
           vertices + "],'uvs':[" + uvs + "],'triangles':[" + triangles + "]}}";
}

TEST_F(SkeletonNodes, LargeMeshesAreDrawnWholeAndTooLargeOnesRefused)
{
    // The sizes step over successive limits: 30 * 20 = 600 vertices, 60 * 50 = 3000, and 300 * 220
    // = 66000, whose indices no longer fit in 16 bits. The red region comes last in drawing order,
    // so seeing it proves that the refused mesh does not stop the slots after it.
    const std::string json = kinds(
        "{'name':'small','bone':'body','attachment':'small'},{'name':'big','bone':'body','attachment':'big'},"
        "{'name':'huge','bone':'body','attachment':'huge'},{'name':'r','bone':'body','attachment':'red'}",
        grid("small", 30, 20, -80) + "," + grid("big", 60, 50, 0) + "," + grid("huge", 300, 220, 200) +
            ",'r':{'red':{'x':80,'width':16,'height':16}}");
    SkeletonRenderer* node = load(json);
    ASSERT_NE(node, nullptr);
    node->updateWorldTransform();
    // Started after loading, so the line count below covers messages from drawing and not from
    // reading the file.
    test::LogCapture capture;
    show(node, [](int) {
        EXPECT_TRUE(near(at(-80, 0), kBlue)); // 600 vertices: more than 1000 floats
        EXPECT_TRUE(near(at(0, 0), kBlue));   // 3000 vertices: more than the batch's 2000
        EXPECT_TRUE(near(at(80, 0), kRed));
    });
    const std::string logged = capture.take();
    EXPECT_NE(logged.find("\"huge\" is not drawn"), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged; // once, not every frame

    // A batch holds from one vertex up to the 16-bit index limit.
    using skeleton::PolygonBatch;
    // Both ends of the accepted range; the loop below takes the nearest value outside each end.
    for (int capacity : {1, PolygonBatch::kMaxVertices})
        EXPECT_NE(PolygonBatch::createWithCapacity(capacity), nullptr) << capacity;
    for (int capacity : {0, PolygonBatch::kMaxVertices + 1})
        EXPECT_EQ(PolygonBatch::createWithCapacity(capacity), nullptr) << capacity;
}

TEST_F(SkeletonNodes, FilesThatDoNotReadGiveNoNodeAndOneLine)
{
    const std::string good = test::readFile(fixture("hero.json"));
    // Each case spoils one of the two files and pairs it with a good one, so the message can be
    // traced to that file. The missing files are paths that were never written, the cut one is the
    // first half of a valid skeleton, and the deep one is 5000 nested arrays.
    const struct {
        std::string skeleton;
        std::string atlas;
        const char* says;
    } cases[] = {
        {_dir.file("missing.json"), fixture("hero.atlas"), "Unable to read skeleton file"},
        {_dir.write("cut.json", good.substr(0, good.size() / 2)), fixture("hero.atlas"),
         "Invalid skeleton JSON"},
        {_dir.write("deep.json", std::string(5000, '[')), fixture("hero.atlas"), "Invalid skeleton JSON"},
        {fixture("hero.json"), _dir.file("missing.atlas"), "the file cannot be read"},
        {fixture("hero.json"), _dir.write("bad.atlas", "page1.png\nsize: 1"), "breaks off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // A new capture per case, so lines of one case are not counted in the next.
        test::LogCapture capture;
        EXPECT_EQ(SkeletonRenderer::createWithFile(c.skeleton, c.atlas), nullptr);
        EXPECT_EQ(SkeletonAnimation::createWithFile(c.skeleton, c.atlas), nullptr);
        const std::string logged = capture.take();
        EXPECT_NE(logged.find(c.says), std::string::npos) << logged;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged; // one per node
    }
}

// ---- [The animation node] -----------------------------------------------------------------------

const std::string kAnimated = "{'bones':[{'name':'root'}],'events':{'e':{}},'animations':{"
                              "'a':{'bones':{'root':{'rotate':[{'time':0,'angle':0},{'time':1,'angle':90}]}},"
                              "'events':[{'time':0.5,'name':'e'}]},"
                              "'b':{'bones':{'root':{'translate':[{'time':0,'x':3},{'time':1,'x':3}]}}}}}";

TEST_F(SkeletonNodes, TheAnimationNodeAdvancesPosesAndScalesTime)
{
    // A node built without files has no animation state, and asking for it answers null.
    EXPECT_EQ(SkeletonAnimation().getState(), nullptr);
    SkeletonAnimation* node = load<SkeletonAnimation>(kAnimated);
    ASSERT_NE(node, nullptr);
    test::LogCapture capture;
    EXPECT_EQ(node->setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(capture.take(), "Skeleton: Animation not found: nope\n");
    // The failed start left the track empty instead of holding a half-made entry.
    EXPECT_EQ(node->getCurrent(0), nullptr);

    // A new node runs at full speed, draws no outlines and takes premultiplied textures.
    EXPECT_FLOAT_EQ(node->getTimeScale(), 1);
    EXPECT_FALSE(node->getDebugSlotsEnabled());
    EXPECT_FALSE(node->getDebugBonesEnabled());
    EXPECT_TRUE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getBlendFunc().src, 1u);
    EXPECT_EQ(node->getBlendFunc().dst, 771u);
    spTrackEntry* entry = node->setAnimation(0, "a", true);
    ASSERT_NE(entry, nullptr);
    node->setTimeScale(2);
    entry->timeScale = 0.5f;
    // The two scales multiply: 0.1 * 2 = 0.2 reaches the skeleton, and the entry takes half of
    // that, 0.1. The rotation goes from 0 to 90 degrees in one second, so it stands at 9.
    node->update(0.1f);
    EXPECT_FLOAT_EQ(entry->time, 0.1f);
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.2f);
    EXPECT_NEAR(node->findBone("root")->rotation, 9, 1e-4);
    EXPECT_NEAR(node->findBone("root")->worldRotation, 9, 1e-4); // posed in the same update
}

TEST_F(SkeletonNodes, EntryListenersComeBeforeNodeListenersAndReplacementStopsThem)
{
    SkeletonAnimation* node = load<SkeletonAnimation>(kAnimated);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> heard;
    node->setStartListener([&](int track) { heard.push_back("node start " + std::to_string(track)); });
    node->setEndListener([&](int) { heard.push_back("node end"); });
    node->setEventListener(
        [&](int, spEvent* event) { heard.push_back(std::string("node event ") + event->data->name); });
    // The replacement lasts one second and is given far less in this test, so it does not complete
    // and this listener is heard once.
    node->setCompleteListener([&](int track, int loops) {
        heard.push_back("node complete " + std::to_string(loops));
        node->setAnimation(track, "b", false); // replaces its own track
    });
    // Entry listeners can be attached only once setAnimation has answered the entry, by which time
    // its start has already been told.
    spTrackEntry* entry = node->setAnimation(0, "a", false);
    node->setTrackEventListener(entry, [&](int, spEvent*) { heard.push_back("entry event"); });
    node->setTrackCompleteListener(entry, [&](int, int) { heard.push_back("entry complete"); });
    node->setTrackEndListener(entry, [&](int) { heard.push_back("entry end"); });
    // Drops the start that setAnimation reported above, so the list begins with the updates.
    heard.clear();
    // The first step passes the event at 0.5, the second reaches 1.2 and passes the end of the
    // one-second animation, and the third runs the replacement, whose keys hold x at 3.
    node->update(0.6f);
    node->update(0.6f);
    node->update(0.1f);
    const std::vector<std::string> expected = {"entry event",     "node event e", "entry complete",
                                               "node complete 1", "entry end",    "node end",
                                               "node start 0"};
    EXPECT_EQ(heard, expected);
    EXPECT_STREQ(node->getCurrent(0)->animation->name, "b");
    EXPECT_FLOAT_EQ(node->findBone("root")->x, 3);
}

TEST_F(SkeletonNodes, ListenersMayClearTheTracksOrTakeTheNodeAway)
{
    SkeletonAnimation* node = load<SkeletonAnimation>(kAnimated);
    ASSERT_NE(node, nullptr);
    int ends = 0;
    // Clears the tracks from within an end that may itself come from a clear. The count shows that
    // the entry being ended is not told a second time.
    node->setEndListener([&](int) {
        ++ends;
        node->clearTracks();
    });
    node->setAnimation(0, "a", false);
    node->update(1.1f);
    node->update(0.1f); // the entry ran out: its end clears the tracks once more
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(node->getCurrent(0), nullptr);
    node->setAnimation(0, "b", false);
    node->clearTracks();
    // One more end, not two: the clear made inside the listener adds none for the same entry.
    EXPECT_EQ(ends, 2);

    // Held by its parent alone, the node is taken away by its own completion.
    engine::Node* parent = keep(engine::Node::create());
    parent->addChild(node);
    // Hands the node over to parent. The erase keeps TearDown from releasing a destroyed node, the
    // release gives back the reference keep() took, and clearing the pool drops the one left from
    // creation. The count of 1 checked below is then the parent's.
    _kept.erase(std::find(_kept.begin(), _kept.end(), node));
    node->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(node->getReferenceCount(), 1u);
    // Drops the listener that counts ends and clears tracks, leaving the completion listener alone
    // to act.
    node->setEndListener(nullptr);
    // The node is captured as a plain pointer, which adds no reference, so removing it from its
    // parent gives up the last one while update is still running.
    node->setCompleteListener([node](int, int) { node->removeFromParent(); });
    node->setAnimation(0, "a", false);
    node->update(1.1f);
    // Checked through the parent, since node must not be used after the update.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodes, StartingAnswersNullWhenAStartListenerTookTheEntry)
{
    SkeletonAnimation* node = load<SkeletonAnimation>(kAnimated);
    ASSERT_NE(node, nullptr);
    // What the start listener does while "a" starts on track 0, and the animation of the entry
    // setAnimation answers afterwards (null: none).
    const struct {
        // answered is what setAnimation should give back: null when the listener ended the new
        // entry, because a pointer to it would no longer be valid, and "a" when the entry is still
        // current.
        const char* name;
        std::function<void()> answer;
        const char* answered;
    } cases[] = {
        {"clears the tracks", [&] { node->clearTracks(); }, nullptr},
        {"clears its track", [&] { node->clearTrack(0); }, nullptr},
        {"replaces it",
         [&] {
             // The listener is taken off first; otherwise starting "b" would call it again, and
             // each start would bring on another.
             node->setStartListener(nullptr);
             node->setAnimation(0, "b", false);
         },
         nullptr},
        {"queues after it", [&] { node->addAnimation(0, "b", false); }, "a"},
        {"clears another track", [&] { node->clearTrack(1); }, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken off before the tracks are reset, so that starting "b" on track 1 does not already
        // run the case's answer.
        node->setStartListener(nullptr);
        node->clearTracks();
        // Gives the case that clears another track something to clear, and shows that "a" on track
        // 0 is unaffected by it.
        node->setAnimation(1, "b", true);
        node->setStartListener([&c](int) { c.answer(); });
        spTrackEntry* entry = node->setAnimation(0, "a", false);
        if (c.answered) {
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(entry->animation->name, c.answered);
        } else {
            EXPECT_EQ(entry, nullptr);
        }
    }

    // Held by its parent alone, the node is taken away by the start of its animation, and the
    // entry with it.
    engine::Node* parent = keep(engine::Node::create());
    parent->addChild(node);
    // The same handover as in the previous test: afterwards the parent's reference is the last
    // one.
    _kept.erase(std::find(_kept.begin(), _kept.end(), node));
    node->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(node->getReferenceCount(), 1u);
    node->setStartListener([node](int) { node->removeFromParent(); });
    // The node is gone by the time the call returns, so the call must answer without reaching for
    // its tracks, and node is not used again.
    EXPECT_EQ(node->setAnimation(0, "a", false), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodes, AnEndListenerMayTakeTheNodeAwayWhileItsTracksAreCleared)
{
    // Held by its parent alone, the node is taken away by the end its clear tells.
    const struct {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and are given the
        // node.
        void (*clear)(SkeletonAnimation*);
    } cases[] = {
        {"clearTracks", [](SkeletonAnimation* node) { node->clearTracks(); }},
        {"clearTrack", [](SkeletonAnimation* node) { node->clearTrack(0); }},
    };
    // Kept by the fixture and shared by both cases; each case leaves it without children for the
    // next.
    engine::Node* parent = keep(engine::Node::create());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonAnimation* node = load<SkeletonAnimation>(kAnimated);
        ASSERT_NE(node, nullptr);
        parent->addChild(node);
        _kept.erase(std::find(_kept.begin(), _kept.end(), node));
        node->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_EQ(node->getReferenceCount(), 1u);
        node->setAnimation(0, "a", true);
        // With a second track filled, clearTracks still has work ahead when the first end takes
        // the node away.
        node->setAnimation(1, "b", true);
        node->setEndListener([node](int) { node->removeFromParent(); });
        c.clear(node);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
}

// A region 16 wide whose outline edges fall on pixel centres (32 and 48 from the node), a bone of
// length 40 from -60 along x, a mesh square on a bone 40 up, and a slot that shows nothing.
const char* const kDebugFigure =
    "{'bones':[{'name':'root'},{'name':'body','parent':'root','x':-60,'length':40},"
    "{'name':'m','parent':'root','y':40}],"
    "'slots':[{'name':'r','bone':'root','attachment':'red'},{'name':'g','bone':'m','attachment':'mesh'},"
    "{'name':'empty','bone':'root'}],"
    "'skins':{'default':{'r':{'red':{'x':40.5,'y':0.5,'width':16,'height':16}},"
    "'g':{'mesh':{'type':'mesh','path':'green','vertices':[-8,-8,8,-8,8,8,-8,8],"
    "'uvs':[0,1,1,1,1,0,0,0],'triangles':[0,1,2,2,3,0]}}}}}";

TEST_F(SkeletonNodes, DebugOutlinesShowRegionsAndBonesButNotMeshes)
{
    // Asks for dominant blue instead of an exact colour, which tells an outline from the red
    // region, the black background and the green mesh alike.
    auto blueish = [](const Pixel& p) { return p[2] > 128 && p[0] < 64 && p[1] < 64; };
    const struct {
        const char* name;
        bool slots, bones;
    } cases[] = {
        {"off", false, false},
        {"slots", true, false},
        {"bones", false, true},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonRenderer* node = load(quoted(kDebugFigure));
        ASSERT_NE(node, nullptr);
        node->setDebugSlotsEnabled(c.slots);
        node->setDebugBonesEnabled(c.bones);
        node->updateWorldTransform();
        show(node, [&](int) {
            EXPECT_TRUE(near(at(40, 0), kRed)) << "the region itself";
            // The region's edges are at 40.5 - 8 = 32.5 and 40.5 + 8 = 48.5, the centres of pixel
            // columns 32 and 48, so a one-pixel line fills exactly one column.
            EXPECT_EQ(blueish(at(32, 0)), c.slots) << "the region's left edge";
            EXPECT_EQ(blueish(at(48, -4)), c.slots) << "its right edge";
            EXPECT_FALSE(blueish(at(31, 0)) || blueish(at(33, 0))) << "outlines are one pixel wide";
            // The middle of the bone, which runs from -60 to -20.
            EXPECT_TRUE(near(at(-40, 0), c.bones ? kRed : kBlack)) << "the bone's line";
            // The line is centred on y = 0, a boundary between pixel rows, and so covers row 0
            // above it and row -1 below.
            EXPECT_TRUE(near(at(-40, -1), c.bones ? kRed : kBlack)) << "two pixels wide";
            EXPECT_TRUE(near(at(-40, 3), kBlack));
            EXPECT_TRUE(near(at(0, 0), c.bones ? kBlue : kBlack)) << "the first bone's origin";
            // Just left of the bone's start and above the rows its line covers, so the colour
            // comes from the origin's mark and not from the line.
            EXPECT_TRUE(near(at(-61, 1), c.bones ? kGreen : kBlack)) << "another bone's origin";
            EXPECT_TRUE(near(at(4, 44), kGreen)) << "the mesh";
            // The mesh's edges at x = -8 and y = 48 lie between pixels, so an outline could land
            // on either side: columns -9 and -8 are probed on the left, and row 48 near the top
            // right corner.
            EXPECT_FALSE(blueish(at(-9, 44)) || blueish(at(-8, 44)) || blueish(at(7, 48)) ||
                         blueish(at(8, 48)))
                << "meshes have no outline";
        });
    }
}

} // namespace
