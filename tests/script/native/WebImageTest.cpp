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
#include "renderer/TextureCache.h"
#include "scripting/js-bindings/manual/extension/jsb_engine_extension_manual.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

namespace {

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
        // The runtime of these tests has the test bindings only: the texture class and the
        // extension's natives come in once per runtime.
        if (value("typeof jsb.loadRemoteImg") != "function") {
            JSContext* context = cx();
            JS::RootedObject globalObject(context, global());
            JS::RootedObject cc(context);
            jsb_bind_namespace(context, globalObject, "cc", &cc);
            if (value("typeof cc.Texture2D") != "function")
                js_register_engine_Texture2D(context, cc);
            register_all_engine_extension_manual(context, globalObject);
        }
        _peer = std::make_unique<nettest::Peer>(
            netscript::peersDir(), std::vector<std::string>{"http_peer.py", "--root",
                                                            test::fixturesDir() + "/images", "--idle", "60"});
        ASSERT_TRUE(_peer->ok());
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
    pumpFor(0.5);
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
        ASSERT_TRUE(pumpUntil("results.length == 2", 20.0));
        EXPECT_EQ(value("results[1].ok"), "false");
        EXPECT_EQ(value("results[1].count"), "1");
    }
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
}

} // namespace
