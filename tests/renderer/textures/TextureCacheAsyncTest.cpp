// The texture cache's loader thread, driven by stepped frames: many loads from a script-like
// caller, each callback called once on the main thread inside a frame; the collector's schedule;
// unbinding and unloading while loads are in flight; the cache destroyed with loads outstanding,
// also from inside a callback; the loader's quit; and compressed files decoded on the loader.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TextureTestSupport.h"
#include "director/Director.h"
#include "foundation/scheduler/Scheduler.h"
#include "renderer/GLProgramCache.h"
#include "scene/Scene.h"

namespace {

using engine::Image;
using engine::Texture2D;
using engine::TextureCache;
using texturetest::Bytes;
using texturetest::gradient;
using texturetest::TextureCacheGLTest;
using PixelFormat = engine::Texture2D::PixelFormat;

bool asyncTestInFrame = false;

// Stepped frames, remembering that callbacks now run inside one.
void asyncTestFrames(int frames)
{
    asyncTestInFrame = true;
    test::stepFrames(frames);
    asyncTestInFrame = false;
}

// Steps frames, a millisecond apart, until `done` holds (the loader thread decodes while the
// frames run); fails as test::waitUntil does, naming `awaited`.
testing::AssertionResult asyncTestPumpUntil(const std::function<bool()>& done, const std::string& awaited)
{
    return test::waitUntil(done, awaited, [] {
        asyncTestFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// Whether the cache's collector is on the director's scheduler: only a scheduled target can be
// paused.
bool collectorScheduled(TextureCache* cache)
{
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->pauseTarget(cache);
    const bool scheduled = scheduler->isTargetPaused(cache);
    scheduler->resumeTarget(cache);
    return scheduled;
}

// What a script binding keeps alive for a pending callback: its target, retained until the
// callback is destroyed, wherever that happens.
struct AsyncTestRoot {
    explicit AsyncTestRoot(engine::Ref* target, std::thread::id mainThread) : target(target), main(mainThread)
    {
        target->retain();
    }
    ~AsyncTestRoot()
    {
        releasedOffMain = releasedOffMain || std::this_thread::get_id() != main;
        target->release();
    }
    engine::Ref* target;
    std::thread::id main;
    static bool releasedOffMain;
};
bool AsyncTestRoot::releasedOffMain = false;

struct Delivery {
    int calls = 0;
    Texture2D* texture = nullptr;
    bool onMainThread = true;
    bool inFrame = true;
    int width = 0;
};

// A script-like caller: requests many images in one go, each callback rooting the caller, and
// records what comes back per name.
class ScriptLikeLoader : public engine::Ref {
public:
    std::map<std::string, Delivery> deliveries;
    std::vector<std::string> order;
    std::thread::id mainThread = std::this_thread::get_id();

    void request(TextureCache* cache, const std::string& name)
    {
        deliveries[name];
        auto root = std::make_shared<AsyncTestRoot>(this, mainThread);
        cache->addImageAsync(name, [this, root, name](Texture2D* texture) {
            Delivery& d = deliveries[name];
            ++d.calls;
            order.push_back(name);
            d.texture = texture;
            d.onMainThread = d.onMainThread && std::this_thread::get_id() == mainThread;
            d.inFrame = d.inFrame && asyncTestInFrame;
            // Touch the texture while the callback runs, as a sprite made from it would.
            d.width = texture ? texture->getPixelsWide() : 0;
        });
    }

    int delivered() const
    {
        int n = 0;
        for (const auto& entry : deliveries)
            n += entry.second.calls > 0 ? 1 : 0;
        return n;
    }
};

class TextureCacheAsyncTest : public TextureCacheGLTest {
protected:
    void SetUp() override
    {
        TextureCacheGLTest::SetUp();
        AsyncTestRoot::releasedOffMain = false;
        _loader = new ScriptLikeLoader();
    }

    void TearDown() override
    {
        // The cache first: it drops the callbacks that still root the loader.
        if (_cache)
            _cache->release();
        _cache = nullptr;
        EXPECT_FALSE(AsyncTestRoot::releasedOffMain) << "a callback was destroyed off the main thread";
        EXPECT_EQ(_loader->getReferenceCount(), 1u) << "a callback was kept or freed twice";
        _loader->release();
        TextureCacheGLTest::TearDown();
    }

    ScriptLikeLoader* _loader = nullptr;
};

TEST_F(TextureCacheAsyncTest, ManyLoadsDeliverEachCallbackOnceOnTheMainThreadInAFrame)
{
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
        names.push_back("p" + std::to_string(i) + ".png");
        png(names.back(), 8 + i, 8, gradient(8 + i, 8, static_cast<uint8_t>(i), 200));
        names.push_back("j" + std::to_string(i) + ".jpg");
        jpeg(names.back(), 8 + i, 4, gradient(8 + i, 4, static_cast<uint8_t>(i)));
    }
    raw("bad.png", "not an image");
    names.push_back("bad.png");

    for (const std::string& name : names)
        _loader->request(_cache, name);
    EXPECT_EQ(_loader->delivered(), 0) << "nothing is delivered before a frame runs";
    EXPECT_TRUE(collectorScheduled(_cache));

    ASSERT_TRUE(asyncTestPumpUntil([&] { return _loader->delivered() == static_cast<int>(names.size()); },
                                   "every load delivered"));
    asyncTestFrames(3);
    EXPECT_FALSE(collectorScheduled(_cache)) << "unscheduled once the last load was delivered";
    EXPECT_EQ(_loader->order, names) << "one loader thread answers in request order";

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Delivery& d = _loader->deliveries[name];
        EXPECT_EQ(d.calls, 1);
        EXPECT_TRUE(d.onMainThread);
        EXPECT_TRUE(d.inFrame);
        if (name == "bad.png") {
            EXPECT_EQ(d.texture, nullptr);
            EXPECT_EQ(_cache->getTextureForKey(name), nullptr);
        } else {
            EXPECT_NE(d.texture, nullptr);
            EXPECT_EQ(_cache->getTextureForKey(name), d.texture);
            EXPECT_EQ(d.width, 8 + std::stoi(name.substr(1)));
        }
    }
    EXPECT_EQ(_cache->getTextureForKey("p3.png")->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_FALSE(_cache->getTextureForKey("j3.jpg")->hasPremultipliedAlpha());
    EXPECT_EQ(_cache->getTextureForKey("p3.png")->getPath(), _dir.file("p3.png"));
}

TEST_F(TextureCacheAsyncTest, CachedAndMissingFilesAnswerAtOnceAndRepeatedLoadsShareATexture)
{
    png("cached.png", 4, 4, gradient(4, 4, 1));
    png("twice.png", 4, 4, gradient(4, 4, 2));
    Texture2D* cached = _cache->addImage("cached.png");
    ASSERT_NE(cached, nullptr);

    _loader->request(_cache, "cached.png");
    _loader->request(_cache, "missing.png");
    EXPECT_EQ(_loader->deliveries["cached.png"].calls, 1) << "before addImageAsync returned";
    EXPECT_EQ(_loader->deliveries["cached.png"].texture, cached);
    EXPECT_EQ(_loader->deliveries["missing.png"].calls, 1);
    EXPECT_EQ(_loader->deliveries["missing.png"].texture, nullptr);
    EXPECT_FALSE(collectorScheduled(_cache)) << "nothing is outstanding";

    // Two requests of one new file: decoded twice, cached once, one texture for both.
    Texture2D* seen[2] = {nullptr, nullptr};
    int calls = 0;
    for (int i = 0; i < 2; ++i)
        _cache->addImageAsync("twice.png", [&seen, &calls, i](Texture2D* t) {
            seen[i] = t;
            ++calls;
        });
    _cache->addImageAsync("twice.png", nullptr); // an empty callback is allowed
    ASSERT_TRUE(asyncTestPumpUntil([&] { return calls == 2 && !collectorScheduled(_cache); },
                                   "both callbacks and the collector unscheduled"));
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(_cache->getTextureForKey("twice.png"), seen[0]);
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 2>");
}

// What a scene may do to a file whose load is still in flight, and what must then arrive.
TEST_F(TextureCacheAsyncTest, UnbindingOrUnloadingWhileInFlight)
{
    struct Case {
        const char* what;
        std::function<void(TextureCache*, const std::string& name)> act;
        bool callbackRuns;
    };
    const Case cases[] = {
        {"unbind the file", [](TextureCache* c, const std::string& n) { c->unbindImageAsync(n); }, false},
        {"unbind everything", [](TextureCache* c, const std::string&) { c->unbindAllImageAsync(); }, false},
        {"remove by key and remove all",
         [](TextureCache* c, const std::string& n) {
             c->removeTextureForKey(n);
             c->removeAllTextures();
         },
         true},
        // Loaded and freed synchronously meanwhile: the late load makes a texture of its own.
        {"load and unload synchronously",
         [](TextureCache* c, const std::string& n) {
             ASSERT_NE(c->addImage(n), nullptr);
             c->removeTextureForKey(n);
         },
         true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "flight" + std::to_string(index) + ".png";
        const std::string other = "other" + std::to_string(index) + ".png";
        ++index;
        png(name, 4, 4, gradient(4, 4, 3));
        png(other, 4, 4, gradient(4, 4, 4));
        _loader->request(_cache, name);
        _loader->request(_cache, other);
        c.act(_cache, name);

        ASSERT_TRUE(
            asyncTestPumpUntil([&] { return !collectorScheduled(_cache); }, "the collector unscheduled"));
        EXPECT_NE(_cache->getTextureForKey(name), nullptr) << "the load still completes";
        EXPECT_EQ(_loader->deliveries[name].calls, c.callbackRuns ? 1 : 0);
        if (c.callbackRuns) {
            EXPECT_EQ(_loader->deliveries[name].texture, _cache->getTextureForKey(name));
            EXPECT_EQ(_loader->deliveries[name].width, 4);
        }
        const bool otherUnbound = std::string(c.what) == "unbind everything";
        EXPECT_EQ(_loader->deliveries[other].calls, otherUnbound ? 0 : 1) << "other files are not touched";
        EXPECT_EQ(_loader->getReferenceCount(), 1u) << "dropped callbacks let go of what they held";
    }
}

TEST_F(TextureCacheAsyncTest, CallbackMayRemoveTheTextureItWasGiven)
{
    png("short.png", 4, 4, gradient(4, 4, 8));
    std::vector<Texture2D*> given;
    std::vector<int> widths;
    for (int i = 0; i < 2; ++i)
        _cache->addImageAsync("short.png", [this, &given, &widths](Texture2D* texture) {
            ASSERT_NE(texture, nullptr);
            _cache->removeTexture(texture);
            // Still valid until the frame ends.
            widths.push_back(texture->getPixelsWide());
            given.push_back(texture);
        });
    ASSERT_TRUE(asyncTestPumpUntil([&] { return given.size() == 2; }, "both textures given"));
    EXPECT_EQ(widths, (std::vector<int>{4, 4}));
    EXPECT_EQ(_cache->getTextureForKey("short.png"), nullptr);
}

TEST_F(TextureCacheAsyncTest, DestroyingTheCacheWithLoadsOutstandingCallsNothingLater)
{
    for (int i = 0; i < 20; ++i) {
        const std::string name = "d" + std::to_string(i) + ".png";
        png(name, 32, 32, gradient(32, 32, static_cast<uint8_t>(i)));
        _loader->request(_cache, name);
    }
    _cache->release();
    _cache = nullptr;
    EXPECT_EQ(_loader->getReferenceCount(), 1u) << "the dropped callbacks let go of the caller";
    asyncTestFrames(10);
    EXPECT_EQ(_loader->delivered(), 0);
}

TEST_F(TextureCacheAsyncTest, CallbackMayReleaseTheLastReferenceToTheCache)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("r" + std::to_string(i) + ".png");
        png(names.back(), 32, 32, gradient(32, 32, static_cast<uint8_t>(i)));
    }
    int calls = 0;
    int callsWhenReleased = -1;
    for (const std::string& name : names)
        _cache->addImageAsync(name, [this, &calls, &callsWhenReleased](Texture2D* texture) {
            EXPECT_NE(texture, nullptr);
            ++calls;
            if (_cache) {
                callsWhenReleased = calls;
                _cache->release();
                _cache = nullptr;
            }
        });
    ASSERT_TRUE(asyncTestPumpUntil([&] { return calls > 0; }, "the callback"));
    const int callsAfterThatFrame = calls;
    EXPECT_GE(callsAfterThatFrame, callsWhenReleased) << "the pass that freed the cache still finished";
    asyncTestFrames(10);
    EXPECT_EQ(calls, callsAfterThatFrame) << "nothing runs once the cache is gone";
}

TEST_F(TextureCacheAsyncTest, WaitForQuitReturnsWhileIdleAndLaterLoadsStillArrive)
{
    _cache->waitForQuit(); // never started
    png("q.png", 4, 4, gradient(4, 4, 1));
    png("q2.png", 4, 4, gradient(4, 4, 2));
    _loader->request(_cache, "q.png");
    ASSERT_TRUE(asyncTestPumpUntil([&] { return _loader->delivered() == 1; }, "one load delivered"));

    _cache->waitForQuit(); // idle loader
    _loader->request(_cache, "q2.png");
    ASSERT_TRUE(asyncTestPumpUntil([&] { return _loader->delivered() == 2; }, "two loads delivered"));
    EXPECT_NE(_loader->deliveries["q2.png"].texture, nullptr);
}

TEST_F(TextureCacheAsyncTest, CompressedFileOnTheLoaderThread)
{
    raw("tile.pvr", texturetest::pvrtc4File(8, 8));
    Image::TextureSupport support;
    support.npot = true;

    support.pvrtc = true; // kept compressed, which llvmpipe cannot sample
    Image::setTextureSupportOverride(&support);
    _loader->request(_cache, "tile.pvr");
    ASSERT_TRUE(asyncTestPumpUntil([&] { return _loader->delivered() == 1; }, "one load delivered"));
    EXPECT_EQ(_loader->deliveries["tile.pvr"].texture, nullptr);
    EXPECT_EQ(_cache->getTextureForKey("tile.pvr"), nullptr);

    support.pvrtc = false; // decoded in software on the loader thread
    Image::setTextureSupportOverride(&support);
    _loader->deliveries.clear();
    _loader->request(_cache, "tile.pvr");
    ASSERT_TRUE(asyncTestPumpUntil([&] { return _loader->delivered() == 1; }, "one load delivered"));
    Texture2D* texture = _loader->deliveries["tile.pvr"].texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(texture->getPixelsWide(), 8);
}

// A restart destroys the director's cache (and the other singletons) while its loader may still
// be reading: the loads in flight are dropped, and the new cache loads as before. The test puts
// back what the restart took: the program cache and a base scene.
TEST_F(TextureCacheAsyncTest, DirectorRestartWithLoadsInFlightKeepsSingletons)
{
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 20; ++i) {
        const std::string name = "s" + std::to_string(i) + ".png";
        png(name, 64, 64, gradient(64, 64, static_cast<uint8_t>(i)));
        _loader->request(director->getTextureCache(), name);
    }
    director->restart();
    asyncTestFrames(1);
    EXPECT_EQ(_loader->getReferenceCount(), 1u) << "the dropped callbacks let go of the caller";
    asyncTestFrames(5);
    EXPECT_EQ(_loader->delivered(), 0);

    // The file utilities were made anew: the scratch folder goes back on the search path.
    engine::FileUtils::getInstance()->addSearchPath(_dir.path(), true);
    TextureCache* fresh = director->getTextureCache();
    ASSERT_NE(fresh, nullptr);
    _loader->deliveries.clear();
    _loader->request(fresh, "s0.png");
    ASSERT_TRUE(asyncTestPumpUntil([&] { return _loader->delivered() == 1; }, "one load delivered"));
    EXPECT_NE(_loader->deliveries["s0.png"].texture, nullptr);
    fresh->removeAllTextures();

    engine::GLProgramCache::getInstance();
    director->runWithScene(engine::Scene::create());
    asyncTestFrames(1);
}

} // namespace
