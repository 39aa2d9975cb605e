// The application shell driven directly: the game hears "game_on_hide" and "game_on_show" while
// its sound is still in the state it left it, then music and effects go silent and come back
// (measured on the loopback devices); the launch runs the preparation script, the modules, the
// boot script and the main script in that order, with the script engine installed between the
// last two, and makes the fallback view when the director has none; resigning active and local
// notifications lower the badge, and deep links reach the analytics client.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "AnalyticsClient.h"
#include "AppController.h"
#include "AppDelegate.h"
#include "AudioTestSupport.h"
#include "LocalNotifications.h"
#include "TestSupport.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "audio/linux/AudioOutput.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"

namespace {

using Facade = engine::simpleaudio::SimpleAudioEngine;
using audiotest::fixture;
using audiotest::measure;

// The program's one engine-side application.
AppDelegate& appDelegate()
{
    static AppDelegate delegate;
    return delegate;
}

ALCdevice* appEffectsDevice()
{
    return audiotest::Loopback::device(engine::AudioOutput::OWNER_EFFECTS);
}

ALCdevice* appMusicDevice()
{
    return audiotest::Loopback::device(engine::AudioOutput::OWNER_MUSIC);
}

double appMusicLoudness(double seconds)
{
    engine::AudioFilePlayer* player =
        engine::SimpleAudioEngine::audioManager()->backgroundMusic()->audioSourcePlayer();
    return measure(audiotest::renderStreaming(
                       appMusicDevice(), seconds,
                       [player] { return !player || !player->hasProcessedBuffers(); }, 0.25))
        .rmsLeft;
}

double appEffectsLoudness()
{
    return measure(audiotest::renderSeconds(appEffectsDevice(), 0.1)).rmsLeft;
}

// What a game's listener of one custom event saw each time it was called.
struct AppHeard {
    std::vector<bool> musicPlaying;
    double effectsLoudness = -1.0;
};

TEST(AppShellTest, HiddenAndShownGameHearsFirstThenItsSoundPausesAndResumesKeepsSingletons)
{
    appDelegate();
    engine::Director* director = engine::Director::getInstance();
    Facade* audio = Facade::getInstance();
    ASSERT_NE(audio, nullptr);
    audio->playBackgroundMusic(fixture("music660.ogg").c_str(), true);
    const unsigned int effect = audio->playEffect(fixture("sine440.wav").c_str(), true);
    ASSERT_LT(effect, engine::CD_PLAY_REFUSED);
    ASSERT_NE(appMusicDevice(), nullptr);
    ASSERT_GT(appMusicLoudness(0.25), 0.05);
    ASSERT_GT(appEffectsLoudness(), 0.05);

    AppHeard hidden, shown;
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    // A view enables the dispatcher; this test has none.
    dispatcher->setEnabled(true);
    auto* onHide = dispatcher->addCustomEventListener("game_on_hide", [&](engine::EventCustom* event) {
        EXPECT_EQ(event->getUserData(), nullptr);
        hidden.musicPlaying.push_back(audio->isBackgroundMusicPlaying());
        hidden.effectsLoudness = appEffectsLoudness();
    });
    auto* onShow = dispatcher->addCustomEventListener("game_on_show", [&](engine::EventCustom* event) {
        EXPECT_EQ(event->getUserData(), nullptr);
        shown.musicPlaying.push_back(audio->isBackgroundMusicPlaying());
        shown.effectsLoudness = appEffectsLoudness();
    });

    appDelegate().applicationDidEnterBackground();
    // The game is told before anything is paused, once.
    EXPECT_EQ(hidden.musicPlaying, std::vector<bool>{true});
    EXPECT_GT(hidden.effectsLoudness, 0.05);
    EXPECT_TRUE(shown.musicPlaying.empty());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(measure(audiotest::renderSeconds(appMusicDevice(), 0.2)).rmsLeft, 0.001);
    EXPECT_LT(appEffectsLoudness(), 0.001);

    appDelegate().applicationWillEnterForeground();
    EXPECT_EQ(shown.musicPlaying, std::vector<bool>{false});
    EXPECT_LT(shown.effectsLoudness, 0.001);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_GT(appMusicLoudness(0.5), 0.05);
    EXPECT_GT(appEffectsLoudness(), 0.05);
    EXPECT_EQ(hidden.musicPlaying.size(), 1u);

    dispatcher->removeEventListener(onHide);
    dispatcher->removeEventListener(onShow);
    // With nobody listening the transitions still pause and resume the sound.
    appDelegate().applicationDidEnterBackground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    appDelegate().applicationWillEnterForeground();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->stopEffect(effect);
    Facade::end();
}

TEST(AppShellTest, ResigningActiveAndNotificationsLowerTheBadgeAndDeepLinksReachAnalyticsKeepsSingletons)
{
    test::TempDir writable;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string previousWritable = files->getWritablePath();
    files->setWritablePath(writable.path() + "/");
    engine::LocalNotifications* notifications = engine::LocalNotifications::getInstance();
    ASSERT_NE(notifications, nullptr);
    notifications->setApplicationIconBadgeNumber(0);
    engine::Director* director = engine::Director::getInstance();

    AppController controller("");
    controller.applicationWillResignActive();
    EXPECT_TRUE(director->isPaused());
    controller.applicationWillResignActive();
    EXPECT_EQ(notifications->getApplicationIconBadgeNumber(), -2);
    controller.didReceiveLocalNotification();
    EXPECT_EQ(notifications->getApplicationIconBadgeNumber(), -3);
    controller.applicationDidBecomeActive();
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(notifications->getApplicationIconBadgeNumber(), -3);

    // Only real URLs are handed on, yet every call answers yes.
    EXPECT_TRUE(controller.openURL(nullptr));
    EXPECT_TRUE(controller.continueUserActivity(""));
    EXPECT_TRUE(controller.openURL("starfall://level/2"));
    EXPECT_TRUE(controller.continueUserActivity("https://example.com/invite"));
    const std::string lines = test::readFile(engine::AnalyticsClient::getInstance()->filePath());
    EXPECT_NE(lines.find("\"url\":\"starfall://level/2\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"url\":\"https://example.com/invite\""), std::string::npos) << lines;
    size_t links = 0;
    for (size_t at = lines.find("onReceiveDeepLink"); at != std::string::npos;
         at = lines.find("onReceiveDeepLink", at + 1))
        ++links;
    EXPECT_EQ(links, 2u) << lines;
    // Each event is one line of JSON, its time in milliseconds last.
    const std::regex line(
        R"(\{"side":"[a-z]+","event":"onReceiveDeepLink","url":"[^"]+","time":[0-9]{13}\})");
    size_t whole = 0;
    for (size_t at = 0, end = lines.find('\n'); end != std::string::npos;
         at = end + 1, end = lines.find('\n', at))
        whole += std::regex_match(lines.substr(at, end - at), line) ? 1 : 0;
    EXPECT_EQ(whole, 2u) << lines;

    notifications->setApplicationIconBadgeNumber(0);
    files->setWritablePath(previousWritable);
}

// Defines __appScriptEngineInstalled(): whether the script core is the engine's script engine.
bool appProbeInstalled(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::ScriptEngineManager* manager = engine::ScriptEngineManager::getInstance();
    args.rval().setBoolean(manager && manager->getScriptEngine() == ScriptingCore::getInstance());
    return true;
}

void appRegisterProbe(JSContext* cx, JS::HandleObject global)
{
    JS_DefineFunction(cx, global, "__appScriptEngineInstalled", appProbeInstalled, 0, JSPROP_ENUMERATE);
}

TEST(AppShellTest, LaunchRunsTheStartUpScriptsInOrderOverTheFallbackViewKeepsSingletons)
{
    test::TempDir game;
    game.write("script/jsb_prepare.js", "var cc = {Class: {extend: function () {}}};\n"
                                        "var trail = ['prepare:' + typeof __appScriptEngineInstalled];\n");
    game.write("script/jsb_boot.js", "trail.push('boot:' + __appScriptEngineInstalled());\n");
    game.write("main.js", "trail.push('main:' + __appScriptEngineInstalled());\n");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> previousPaths = files->getSearchPaths();
    files->addSearchPath(game.path(), true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    engine::Director* director = engine::Director::getInstance();
    ASSERT_EQ(director->getOpenGLView(), nullptr);
    ScriptingCore* core = ScriptingCore::getInstance();
    core->addRegisterCallback(appRegisterProbe);
    ASSERT_TRUE(appDelegate().applicationDidFinishLaunching());

    engine::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 640.0f);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 960.0f);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);

    std::string trail;
    {
        JSContext* cx = core->getGlobalContext();
        ASSERT_NE(cx, nullptr);
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedValue result(cx);
        ASSERT_TRUE(core->evalString("trail.join(',')", &result));
        ASSERT_TRUE(jsval_to_std_string(cx, result, &trail));
    }
    // The modules (the probe among them) register after the preparation script and before the
    // boot script; the engine reports to the scripts from just before main.js.
    EXPECT_EQ(trail, "prepare:undefined,boot:false,main:true");

    // The context goes with the core; nothing rooted in it may be left on the stack by now.
    engine::ScriptEngineManager::destroyInstance();
    files->setSearchPaths(previousPaths);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
