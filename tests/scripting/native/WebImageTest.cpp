// jsb.loadRemoteImg against the local HTTP peer: a PNG becomes a texture (and is taken from the
// texture cache the next time), and every other body, scheme or size ends in (false); the callback
// always comes after the call has returned, with the global object as this. The GL view these tests
// open stays open for the rest of the process, so this file's suite is the program's last.
#include <gtest/gtest.h>

#include "NetScriptSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_extension_auto.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/extension/jsb_engine_extension_manual.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

namespace {

// The runtime of these tests has the test bindings only: the core and extension modules come in
// once per runtime (their classes replace the stand-ins, which is why these suites run in a
// process of their own, test_scripting_native_web).
template <class Test> void registerExtensionModules(Test* test)
{
    if (test->value("typeof cc.AssetsManager") == "function")
        return;
    JSContext* context = test->context();
    JS::RootedObject globalObject(context, test->globalObject());
    register_all_engine(context, globalObject);
    register_all_engine_manual(context, globalObject);
    register_all_engine_extension(context, globalObject);
    register_all_engine_extension_manual(context, globalObject);
}

class WebImageTest : public netscript::NetScriptTest {
protected:
    // Textures need the GL view; it stays open for the process, like the director that holds it.
    static void SetUpTestSuite()
    {
        NetScriptTest::SetUpTestSuite();
        ScriptingCore::getInstance()->evalString("test.openGLView();");
        // What the first texture makes once for the process (its programs) is made here too.
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        cache->addImage(test::fixturesDir() + "/images/grey.png");
        cache->removeAllTextures();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void SetUp() override
    {
        NetScriptTest::SetUp();
        registerExtensionModules(this);
        _peer = std::make_unique<nettest::Peer>(
            netscript::peersDir(),
            std::vector<std::string>{"http_peer.py", "--root", test::fixturesDir() + "/images"});
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        run("var base = 'http://" + _peer->hostPort() + "';");
        run(R"(
            var results = [];
            function load(url) {
                jsb.loadRemoteImg(url, function (ok, texture) {
                    results.push({url: url, ok: ok, count: arguments.length, texture: texture,
                                  global: this === globalThis});
                });
                results.push("returned");
            }
        )");
    }
    void TearDown() override
    {
        run("results = [];");
        core()->garbageCollect();
        if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache())
            cache->removeAllTextures();
        _peer.reset();
        NetScriptTest::TearDown();
    }

    std::unique_ptr<nettest::Peer> _peer;

public:
    using NetScriptTest::value;
    JSContext* context() { return cx(); }
    JSObject* globalObject() { return global(); }
};

TEST_F(WebImageTest, APngBecomesATextureAndTheNextRequestTakesItFromTheCache)
{
    run("load(base + '/files/grey.png');");
    ASSERT_TRUE(pumpUntil("results.length == 2"));
    EXPECT_EQ(value("results[0]"), "returned");
    EXPECT_EQ(value("results[1].ok"), "true");
    EXPECT_EQ(value("results[1].count"), "2");
    EXPECT_EQ(value("results[1].global"), "true");
    EXPECT_EQ(value("results[1].texture.getPixelsWide() + 'x' + results[1].texture.getPixelsHigh()"),
              "16x12");

    // Cached: no transfer, and still only after loadRemoteImg has returned.
    run("load(base + '/files/grey.png');");
    EXPECT_EQ(value("results.length"), "3");
    ASSERT_TRUE(pumpUntil("results.length == 4"));
    EXPECT_EQ(value("results[3].ok"), "true");
    EXPECT_EQ(value("results[3].texture === results[1].texture"), "true");

    // Without a callback the texture is still stored.
    run("jsb.loadRemoteImg(base + '/files/grey.png?again', null);");
    const std::string again = "http://" + _peer->hostPort() + "/files/grey.png?again";
    ASSERT_TRUE(pumpUntilNative(
        [&] {
            engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
            return cache && cache->getTextureForKey(again) != nullptr;
        },
        "the texture stored under " + again));
    run("load(base + '/files/grey.png?again');");
    ASSERT_TRUE(pumpUntil("results.length == 6"));
    EXPECT_EQ(value("results[5].ok"), "true");
}

TEST_F(WebImageTest, EveryOtherBodySchemeOrSizeGivesFalse)
{
    const std::string png = test::fixturesDir() + "/images/grey.png";
    // The URL as the script writes it.
    const std::vector<std::string> urls = {
        "base + '/bytes/100'",      // not an image
        "base + '/bytes/17000000'", // past the 16 MiB cap
        "'file://" + png + "'",     // a scheme that is not the web's
        "base + '/redirect?to=' + encodeURIComponent('file://" + png +
            "') + '&code=302'", // nor after a redirect
        "''",                   // nothing to fetch
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        run("results = []; load(" + url + ");");
        ASSERT_TRUE(pumpUntil("results.length == 2"));
        EXPECT_EQ(value("results[1].ok"), "false");
        EXPECT_EQ(value("results[1].count"), "1");
    }
}

TEST_F(WebImageTest, APngOfSixteenMiBIsTakenAndOneByteMoreIsNot)
{
    // The same image with zeros after its end: a decoder reads it whatever follows, so only the
    // size of the body tells the two apart.
    const std::string png = test::readFile(test::fixturesDir() + "/images/grey.png");
    const size_t cap = size_t(16) * 1024 * 1024;
    ASSERT_LT(png.size(), cap);
    test::TempDir served;
    served.write("at_cap.png", png + std::string(cap - png.size(), '\0'));
    served.write("past_cap.png", png + std::string(cap + 1 - png.size(), '\0'));
    nettest::Peer peer(netscript::peersDir(),
                       std::vector<std::string>{"http_peer.py", "--root", served.path()});
    ASSERT_TRUE(peer.ok()) << peer.failure();
    run("var padded = 'http://" + peer.hostPort() + "/files/';");
    // [file, taken]
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"at_cap.png", "true"},
        {"past_cap.png", "false"},
    };
    for (const auto& [file, taken] : cases) {
        SCOPED_TRACE(file);
        run("results = []; load(padded + '" + file + "');");
        ASSERT_TRUE(pumpUntil("results.length == 2"));
        EXPECT_EQ(value("results[1].ok"), taken);
    }
}

TEST_F(WebImageTest, AThrowingCallbackIsReportedAndTheNextRequestStillRuns)
{
    run("test.captureLog();"
        "jsb.loadRemoteImg('', function (ok) { results.push(ok); throw new Error('image trouble'); });");
    ASSERT_TRUE(pumpUntil("results.length == 1"));
    EXPECT_EQ(value("results[0]"), "false");
    // The exception is reported, and cleared: nothing of it reaches the next script run.
    EXPECT_EQ(value("typeof results"), "object");
    const std::string log = value("test.takeLog()");
    EXPECT_NE(log.find("image trouble"), std::string::npos) << log;
    run("load(base + '/files/grey.png');");
    ASSERT_TRUE(pumpUntil("results.length == 3"));
    EXPECT_EQ(value("results[2].ok"), "true");
}

TEST_F(WebImageTest, TheArgumentsAreCheckedAndNoQueryIsLogged)
{
    // [call, message]
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"jsb.loadRemoteImg(base)", "js_load_remote_image : wrong number of arguments"},
        {"jsb.loadRemoteImg({}, function () {})", "js_load_remote_image : Error processing arguments"},
        {"jsb.loadRemoteImg(base, 5)", "js_load_remote_image : Error processing arguments"},
    };
    for (const auto& [call, message] : refusals)
        EXPECT_EQ(value("(function () { try { " + call +
                        "; return 'no error'; } catch (e) { return e.message; } })()"),
                  message);
    run("test.captureLog(); load('ftp://127.0.0.1/x.png?token=secret');");
    ASSERT_TRUE(pumpUntil("results.length == 2"));
    EXPECT_EQ(value("results[1].ok"), "false");
    const std::string log = value("test.takeLog()");
    EXPECT_NE(log.find("ftp://127.0.0.1/x.png"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    // The scheme and nothing after it is still the web's: it goes to the downloader, which fails.
    run("test.captureLog(); load('HTTP://');");
    ASSERT_TRUE(pumpUntil("results.length == 4"));
    EXPECT_EQ(value("results[3].ok"), "false");
    const std::string bare = value("test.takeLog()");
    EXPECT_EQ(bare.find("only http and https"), std::string::npos) << bare;
}

// A hot update run by a script: the manager and its listener from script, the events in the order
// the manager sends them, and an event object that is no longer usable once its callback is over.
class WebHotUpdateTest : public netscript::NetScriptTest {
protected:
    void SetUp() override
    {
        NetScriptTest::SetUp();
        registerExtensionModules(this);
        _served = std::make_unique<test::TempDir>();
        _peer = std::make_unique<nettest::Peer>(
            netscript::peersDir(), std::vector<std::string>{"http_peer.py", "--root", _served->path()});
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        const std::string base = "http://" + _peer->hostPort() + "/files/";
        auto manifest = [&base](const std::string& version, const std::string& md5) {
            return "{\"packageUrl\": \"" + base + "assets\", \"remoteManifestUrl\": \"" + base +
                   "project.manifest\", \"remoteVersionUrl\": \"" + base +
                   "version.manifest\", \"version\": \"" + version + "\", \"assets\": {\"a\": {\"md5\": \"" +
                   md5 + "\", \"path\": \"a.txt\"}}}";
        };
        _served->write("assets/a.txt", "A2");
        _served->write("version.manifest", "{\"version\": \"2\"}");
        _served->write("project.manifest", manifest("2", "c6bdf6f65f3845da9085e9ae5790b494"));
        // The game ships its manifest in one of its resource folders, where scripts may read it.
        _shipped =
            _served->write("shipped/project.manifest", manifest("1", "27f237e6b7f96587b6202ff3607ad88a"));
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(_served->path() + "/shipped/");
        _storage = writable() + "/update/";
    }
    void TearDown() override
    {
        run("if (typeof hot !== 'undefined') { cc.Director.getInstance().getEventDispatcher()"
            ".removeListener(hot.listener); hot.manager.release(); hot = undefined; }");
        core()->garbageCollect();
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        _peer.reset();
        NetScriptTest::TearDown();
    }

    std::unique_ptr<test::TempDir> _served;
    std::vector<std::string> _searchPaths;
    std::unique_ptr<nettest::Peer> _peer;
    std::string _shipped;
    std::string _storage;

public:
    using NetScriptTest::value;
    JSContext* context() { return cx(); }
    JSObject* globalObject() { return global(); }
};

TEST_F(WebHotUpdateTest, AScriptRunsAnUpdateAndHearsItsEventsInOrder)
{
    run("var hot = {codes: [], kept: null};"
        "hot.manager = new cc.AssetsManager('" +
        _shipped + "', '" + _storage +
        "');"
        "hot.manager.retain();"
        "hot.listener = cc.EventListenerAssetsManager.create(hot.manager, function (event) {"
        "    if (event.getAssetsManagerEx() !== hot.manager) hot.codes.push('foreign');"
        "    var code = event.getEventCode();"
        "    if (code !== 5 || event.getAssetId() === '') hot.codes.push(code);"
        "    hot.kept = event;"
        "    if (code === 8) throw new Error('thrown after the last event');"
        "});"
        "cc.Director.getInstance().getEventDispatcher().addEventListenerWithFixedPriority(hot.listener, 1);"
        "hot.manager.update();");
    ASSERT_TRUE(pumpUntil("hot.codes.indexOf(8) >= 0 || hot.codes.indexOf(9) >= 0")) << value("hot.codes");
    // Found, progress as the download starts and ends, the asset downloaded, done.
    const std::string codes = value("hot.codes.join(',')");
    EXPECT_EQ(codes.substr(0, 2), "3,") << codes;
    EXPECT_NE(codes.find("6"), std::string::npos) << codes;
    EXPECT_EQ(codes.substr(codes.size() - 2), ",8") << codes;
    EXPECT_LT(codes.find("6"), codes.rfind("8")) << codes;
    EXPECT_EQ(test::readFile(_storage + "a.txt"), "A2");
    EXPECT_EQ(value("hot.manager.getLocalManifest().getVersion()"), "2");
    EXPECT_EQ(value("(function () { try { hot.kept.getEventCode(); } catch (e) { return e.message; } })()"),
              "js_engine_extension_EventAssetsManagerEx_getEventCode : Invalid Native Object");
}

TEST_F(WebHotUpdateTest, TheListenerAndTheConstructorsRefuseWhatTheyCannotUse)
{
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"cc.EventListenerAssetsManager.create(5, function () {})",
         "js_engine_extension_EventListenerAssetsManagerEx_create : Error processing arguments"},
        {"cc.EventListenerAssetsManager.create(null)",
         "js_engine_extension_EventListenerAssetsManagerEx_create : wrong number of arguments"},
        {"new cc.EventListenerAssetsManager().init(null)",
         "js_engine_extension_EventListenerAssetsManagerEx_init : wrong number of arguments: 1, was "
         "expecting 2"},
        {"new cc.AssetsManager('project.manifest')",
         "js_engine_extension_AssetsManagerEx_constructor : Error processing arguments"},
        {"new cc.Manifest()", ""},
    };
    for (const auto& [call, message] : refusals)
        EXPECT_EQ(value("(function () { try { " + call +
                        "; return 'no error'; } catch (e) { return e.message; } })()"),
                  message)
            << call;
    // A listener without a function, or without a manager, is made but never available.
    EXPECT_EQ(value("cc.EventListenerAssetsManager.create(null, function () {}) instanceof "
                    "cc.EventListenerAssetsManager"),
              "true");
    EXPECT_EQ(value("(function () { var e = new cc.EventAssetsManager('x', null, 3); return [e.getPercent(), "
                    "e.getAssetId(), "
                    "e.getEventCode()].join(); })()"),
              "0,,3");
}

} // namespace
