// AppDelegate: start-up of the engine and the game's scripts, and the game's side of the
// background and foreground transitions.
//
// The binding modules are handed to the script core in one fixed order; a module that this
// build does not have yet has a null entry in its place, so it slots in there once it exists.
#include "AppDelegate.h"

#include "RootViewController.h"
#include "audio/SimpleAudioEngine.h"
#include "director/Director.h"
#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/math/Geometry.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_manual.h"
#include "scripting/js-bindings/manual/engine/js_bindings_system_functions.h"
#include "scripting/js-bindings/manual/engine/jsb_native_bridge.h"
#include "scripting/js-bindings/manual/network/XMLHTTPRequest.h"
#include "scripting/js-bindings/manual/network/jsb_socketio.h"
#include "scripting/js-bindings/manual/network/jsb_websocket.h"

#include "jsb_engine_3d_auto.h"
#include "jsb_engine_3d_extension_auto.h"
#include "jsb_engine_audioengine_auto.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_builder_auto.h"
#include "jsb_engine_experimental_video_auto.h"
#include "jsb_engine_experimental_webView_auto.h"
#include "jsb_engine_extension_auto.h"
#include "jsb_engine_navmesh_auto.h"
#include "jsb_engine_physics3d_auto.h"
#include "jsb_engine_skeleton_auto.h"
#include "jsb_engine_studio_auto.h"
#include "jsb_engine_ui_auto.h"
#include "scripting/js-bindings/manual/builder/js_bindings_ccbreader.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/extension/jsb_engine_extension_manual.h"
#include "scripting/js-bindings/manual/gl/jsb_opengl_manual.h"
#include "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"
#include "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h"
#include "scripting/js-bindings/manual/studio/jsb_engine_studio_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_experimental_video_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_experimental_webView_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_ui_manual.h"

namespace {

struct AppModule {
    const char* name;
    sc_register_sth callback;
};

const AppModule kAppModules[] = {
    {"register_all_engine", register_all_engine},
    {"register_all_engine_manual", register_all_engine_manual},
    {"jsb_register_system", jsb_register_system},
    {"register_all_engine_extension", register_all_engine_extension},
    {"register_all_engine_extension_manual", register_all_engine_extension_manual},
    {"jsb_register_chipmunk", jsb_register_chipmunk},
    {"JSB_register_opengl", JSB_register_opengl},
    {"register_all_engine_builder", register_all_engine_builder},
    {"register_all_engine_builder_manual", register_all_engine_builder_manual},
    {"register_all_engine_ui", register_all_engine_ui},
    {"register_all_engine_ui_manual", register_all_engine_ui_manual},
    {"register_all_engine_studio", register_all_engine_studio},
    {"register_all_engine_studio_manual", register_all_engine_studio_manual},
    {"register_all_engine_skeleton", register_all_engine_skeleton},
    {"register_all_engine_skeleton_manual", register_all_engine_skeleton_manual},
    {"jsb_register_XMLHttpRequest", jsb_register_XMLHttpRequest},
    {"jsb_register_WebSocket", jsb_register_WebSocket},
    {"jsb_register_SocketIO", jsb_register_SocketIO},
    {"register_all_engine_3d", register_all_engine_3d},
    {"register_all_engine_3d_manual", nullptr},
    {"register_all_engine_3d_extension", register_all_engine_3d_extension},
    {"register_all_engine_physics3d", register_all_engine_physics3d},
    {"register_all_engine_physics3d_manual", register_all_engine_physics3d_manual},
    {"register_all_engine_navmesh", register_all_engine_navmesh},
    {"register_all_engine_navmesh_manual", nullptr},
    {"register_all_engine_experimental_video", register_all_engine_experimental_video},
    {"register_all_engine_experimental_video_manual", register_all_engine_experimental_video_manual},
    {"register_all_engine_experimental_webView", register_all_engine_experimental_webView},
    {"register_all_engine_experimental_webView_manual", register_all_engine_experimental_webView_manual},
    {"register_all_engine_audioengine", register_all_engine_audioengine},
    {"jsb_register_JavaScriptObjCBridge", jsb_register_JavaScriptObjCBridge},
};

} // namespace

AppDelegate::~AppDelegate()
{
    engine::ScriptEngineManager::destroyInstance();
}

void AppDelegate::initGLContextAttrs()
{
    engine::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    engine::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(engine::GLViewImpl::createWithRect(
            kViewName, engine::Rect(0, 0, kFallbackViewWidth, kFallbackViewHeight), 1.0f));
    }
    director->setAnimationInterval(1.0f / 60.0f);
    if (_launched && _relaunchHook)
        _relaunchHook();
    _launched = true;

    // The bridge's registry holds what scripts may call before the first script runs.
    engine::RootViewController::registerScriptBridge();
    ScriptingCore* core = ScriptingCore::getInstance();
    for (const AppModule& module : kAppModules) {
        if (module.callback)
            core->addRegisterCallback(module.callback);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // What a write cut short by the end of an earlier run left in the game's folder goes first.
    if (files)
        engine::removeStaleAtomicWriteTemporaries(files->getWritablePath());
    // A script that does not load or throws is reported by the runtime; the frames go on. The
    // start-up scripts are the game's own copies where it has them, else the engine's.
    core->start();
    core->runStartupScript(kBootScript);
    engine::ScriptEngineManager::getInstance()->setScriptEngine(core);
    // A missing script is not reported by the runtime: the game's own entry point is named here.
    if (files && files->fullPathForFilename(kMainScript).empty() &&
        files->fullPathForFilename(ScriptingCore::bytecodePath(kMainScript)).empty())
        engine::log("AppDelegate: %s: not found in the game folder or the search paths", kMainScript);
    core->runScript(kMainScript);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->getEventDispatcher()->dispatchCustomEvent("game_on_hide");
    engine::simpleaudio::SimpleAudioEngine* audio = engine::simpleaudio::SimpleAudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    director->getEventDispatcher()->dispatchCustomEvent("game_on_show");
    engine::simpleaudio::SimpleAudioEngine* audio = engine::simpleaudio::SimpleAudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}
