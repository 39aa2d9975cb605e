// script_test_runner: runs one script test file in the real script runtime.
//
//   script_test_runner FILE.js --support DIR [--fixtures DIR] [--generated DIR] [--game DIR]
//                      [--stand-ins] [--arg VALUE]... [--note FILE]
//
// The start-up is the application's: the core with the generated engine bindings, the
// hand-written core natives (with the network classes, sys.localStorage and the native-method
// bridge) and the test bindings registered (or, with --stand-ins, the test bindings' stand-in
// classes alone), then the engine's boot script (the start-up scripts are the engine's,
// under SCRIPT_TEST_STARTUP_ROOT, as for a game without copies of its own), then "script/test_helpers.js"
// (the support folder's assert helpers), then the engine's script engine is installed, then FILE.js in the
// part of main.js. --generated names the folder of the generated bindings, whose manifests the cases can load
// (require("jsb_engine_auto_manifest.js")). --game names the game folder, which stands for the
// bundle as the program's does (relative search paths and names resolve inside it); a default
// writable path lies in the run's own folder. Frames the file asks for with test.runFrames run afterwards,
// outside any script, as the display link would run them (a restart can only happen there); a file whose
// cases run in those frames says how many with test.expectCases(n). Each failed case
// prints "FAIL file:line: [case] message"; the exit status is 0 only when every case passed, the file ran to
// its end, the runtime started as many times as the file expected, and nothing the test made was left alive
// at the end. --arg values reach the file as test.arguments(); test.note(text) writes to the --note file.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "3d/Animation3D.h"
#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "ScriptTestBindings.h"
#include "ccb/NodeLoaderLibrary.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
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
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/linux/DeviceAccelerometer.h"
#include "platform/linux/FileUtilsLinux.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/builder/js_bindings_ccbreader.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_manual.h"
#include "scripting/js-bindings/manual/engine/js_bindings_system_functions.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/engine/jsb_native_bridge.h"
#include "scripting/js-bindings/manual/extension/jsb_engine_extension_manual.h"
#include "scripting/js-bindings/manual/gl/jsb_opengl_manual.h"
#include "scripting/js-bindings/manual/network/XMLHTTPRequest.h"
#include "scripting/js-bindings/manual/network/jsb_socketio.h"
#include "scripting/js-bindings/manual/network/jsb_websocket.h"
#include "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"
#include "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h"
#include "scripting/js-bindings/manual/studio/jsb_engine_studio_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_experimental_video_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_experimental_webView_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_ui_manual.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/readers/ReaderRegistry.h"

namespace {

struct RunnerOptions {
    std::string file;
    std::string supportDir;
    std::string fixturesDir;
    std::string generatedDir;
    std::string gameDir;
    std::string noteFile;
    std::vector<std::string> arguments;
    bool standIns = false;
};

class ScriptTestApplication : public engine::Application {
public:
    explicit ScriptTestApplication(const RunnerOptions& options) : _options(options) {}

    // The launch sequence; the restart event runs it again.
    bool applicationDidFinishLaunching() override
    {
        // The view enables the dispatcher in a program with a window; there is none here.
        if (engine::Director* director = engine::Director::getInstance())
            director->getEventDispatcher()->setEnabled(true);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->addSearchPath(scripttest::runState().tempDir, true);
        // The cases write where a game may: the run's own folder stands for the game's data folder.
        files->setWritablePath(scripttest::runState().tempDir + "/");
        files->addSearchPath(_options.supportDir);
        files->addSearchPath(_options.fixturesDir);
        if (!_options.generatedDir.empty())
            files->addSearchPath(_options.generatedDir);

        ScriptingCore* core = ScriptingCore::getInstance();
        scripttest::classSet() =
            _options.standIns ? scripttest::ClassSet::standIns : scripttest::ClassSet::generated;
        if (!_options.standIns) {
            core->addRegisterCallback(register_all_engine);
            core->addRegisterCallback(register_all_engine_extension);
            core->addRegisterCallback(register_all_engine_ui);
            core->addRegisterCallback(register_all_engine_builder);
            core->addRegisterCallback(register_all_engine_studio);
            core->addRegisterCallback(register_all_engine_skeleton);
            // The 3D module before the 3D physics: jsb.PhysicsSprite3D's parent is jsb.Sprite3D.
            core->addRegisterCallback(register_all_engine_3d);
            core->addRegisterCallback(register_all_engine_3d_extension);
            core->addRegisterCallback(register_all_engine_physics3d);
            core->addRegisterCallback(register_all_engine_experimental_video);
            core->addRegisterCallback(register_all_engine_experimental_webView);
            core->addRegisterCallback(register_all_engine_audioengine);
            core->addRegisterCallback(register_all_engine_navmesh);
            core->addRegisterCallback(scripttest::snapshotGeneratedFunctions);
            core->addRegisterCallback(register_all_engine_manual);
            core->addRegisterCallback(jsb_register_chipmunk);
            core->addRegisterCallback(JSB_register_opengl);
            core->addRegisterCallback(register_all_engine_extension_manual);
            core->addRegisterCallback(register_all_engine_ui_manual);
            core->addRegisterCallback(register_all_engine_builder_manual);
            core->addRegisterCallback(register_all_engine_studio_manual);
            core->addRegisterCallback(register_all_engine_skeleton_manual);
            core->addRegisterCallback(register_all_engine_physics3d_manual);
            core->addRegisterCallback(register_all_engine_experimental_video_manual);
            core->addRegisterCallback(register_all_engine_experimental_webView_manual);
            // The hand-written classes a game has too, which no table lists.
            core->addRegisterCallback(jsb_register_system);
            core->addRegisterCallback(jsb_register_XMLHttpRequest);
            core->addRegisterCallback(jsb_register_WebSocket);
            core->addRegisterCallback(jsb_register_SocketIO);
            core->addRegisterCallback(jsb_register_JavaScriptObjCBridge);
        }
        core->addRegisterCallback(scripttest::registerScriptTestBindings);
        core->setStartupScriptRoot(SCRIPT_TEST_STARTUP_ROOT);
        core->start();
        ++scripttest::runState().starts;
        core->runStartupScript("script/jsb_boot.js");
        core->runScript("script/test_helpers.js");
        engine::ScriptEngineManager::getInstance()->setScriptEngine(core);
        if (!core->runScript(_options.file)) {
            ++scripttest::runState().failures;
            std::printf("FAIL %s: the file did not run to its end (see the log above)\n",
                        _options.file.c_str());
        }
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    RunnerOptions _options;
};

bool runnerParse(int argc, char** argv, RunnerOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--support" && i + 1 < argc)
            options.supportDir = argv[++i];
        else if (arg == "--fixtures" && i + 1 < argc)
            options.fixturesDir = argv[++i];
        else if (arg == "--generated" && i + 1 < argc)
            options.generatedDir = argv[++i];
        else if (arg == "--game" && i + 1 < argc)
            options.gameDir = argv[++i];
        else if (arg == "--arg" && i + 1 < argc)
            options.arguments.push_back(argv[++i]);
        else if (arg == "--note" && i + 1 < argc)
            options.noteFile = argv[++i];
        else if (arg == "--stand-ins")
            options.standIns = true;
        else if (options.file.empty())
            options.file = arg;
        else
            return false;
    }
    if (options.file.empty() || options.supportDir.empty())
        return false;
    // Search paths and script paths are resolved from the resource root, not the working folder.
    for (std::string* path : {&options.file, &options.supportDir, &options.fixturesDir, &options.generatedDir,
                              &options.gameDir}) {
        if (path->empty())
            continue;
        char resolved[PATH_MAX];
        if (!realpath(path->c_str(), resolved))
            return false;
        *path = resolved;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    RunnerOptions options;
    if (!runnerParse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: script_test_runner FILE.js --support DIR [--fixtures DIR] [--generated DIR] "
                     "[--game DIR] [--stand-ins] [--arg VALUE]... [--note FILE]\n");
        return 2;
    }
    char tempTemplate[] = "/tmp/script-test-XXXXXX";
    if (!mkdtemp(tempTemplate)) {
        std::perror("script_test_runner: mkdtemp");
        return 2;
    }
    scripttest::RunState& state = scripttest::runState();
    state.tempDir = tempTemplate;
    setenv("XDG_DATA_HOME", (state.tempDir + "/data").c_str(), 1);
    engine::FileUtilsLinux::setGame("", options.gameDir);
    state.arguments = options.arguments;
    state.noteFile = options.noteFile;
    const long refsAtStart = engine::Ref::liveObjectCount();
    const int readersAtStart = studio::readerInstanceCount();

    auto* application = new ScriptTestApplication(options);
    scripttest::stepFrame(0.0);
    application->applicationDidFinishLaunching();
    while (state.pendingFrames > 0) {
        --state.pendingFrames;
        scripttest::stepFrame(1.0 / 60.0);
    }

    // Teardown in the application's order: the director goes first (scripts see their nodes
    // exit), then the script engine, then whatever the pool still owes.
    scripttest::releaseScriptTestState();
    // Objects nothing owns go before the director purges the engine's caches: a node made by a case
    // and never added (a clipping node, a render texture) would otherwise fill the purged shader
    // cache again from its destructor, and those programs would outlive the run.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    if (engine::Director* director = engine::Director::getInstance()) {
        director->end();
        director->mainLoop();
    }
    scripttest::closeScriptTestGL();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::ScriptEngineManager::destroyInstance();
    // The shared node-loader library is a singleton the process would keep: the .ccbi reader's
    // factory fills it.
    builder::NodeLoaderLibrary::destroyInstance();
    // So are the 3D model and animation caches, which models loaded by a case fill.
    engine::Sprite3DCache::destroyInstance();
    engine::Animation3DCache::getInstance()->removeAllAnimations();
    engine::Sprite3DMaterial::releaseBuiltInMaterial();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // The device's accelerometer dispatcher is a process-wide singleton that a controller's input
    // switches (or its destructor) make on first use; it holds one reading object.
    engine::CCAccelerometerDispatcher::destroySharedAccelerometerDispatcher();
    // The armature data manager is one too: an armature made without a file (new, create) enters
    // its empty data there.
    studio::ArmatureDataManager::destroyInstance();
    // Scene readers are singletons the process keeps.
    const long leakedRefs =
        engine::Ref::liveObjectCount() - refsAtStart - (studio::readerInstanceCount() - readersAtStart);

    int status = 0;
    if (state.failures > 0)
        status = 1;
    if (state.starts != state.expectedStarts) {
        std::printf("FAIL %s: the runtime started %d time(s), %d expected\n", options.file.c_str(),
                    state.starts, state.expectedStarts);
        status = 1;
    }
    // Passed and failed ones.
    const int casesRun = state.cases + state.failures;
    if (state.expectedCases >= 0 && casesRun != state.expectedCases) {
        std::printf("FAIL %s: %d case(s) ran, %d expected\n", options.file.c_str(), casesRun,
                    state.expectedCases);
        status = 1;
    }
    if (leakedRefs != 0) {
        std::printf("FAIL %s: %ld engine object(s) still alive after teardown\n", options.file.c_str(),
                    leakedRefs);
        status = 1;
    }
    if (scripttest::TestObject::live() != 0 || scripttest::TestObject::destroyedTwice() != 0) {
        std::printf("FAIL %s: test objects alive %ld, destroyed twice %ld\n", options.file.c_str(),
                    scripttest::TestObject::live(), scripttest::TestObject::destroyedTwice());
        status = 1;
    }
    std::printf("%s: %d case(s), %d failure(s)\n", options.file.c_str(), state.cases, state.failures);
    delete application;
    std::error_code ignored;
    std::filesystem::remove_all(state.tempDir, ignored);
    return status;
}
