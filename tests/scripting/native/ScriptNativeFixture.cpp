// The shared script runtime of the native-side tests (see ScriptNativeFixture.h).
#include "ScriptNativeFixture.h"

#include <cstring>

#include "ScriptTestBindings.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_manual.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"

namespace scriptnative {

namespace {

// Starts one script runtime before the first test and takes it down after the last, and gives the
// fixture its ways to evaluate source and collect errors. The pointer below is set in SetUp() and
// deleted in TearDown(), so tempDir() may be used only between the two. Script failures travel as
// the context's pending exception: eval() and evalError() drain it through takeException(), and
// the destructor checks that none remains.
test::TempDir* s_nativeTempDir = nullptr;

class ScriptRuntimeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        s_nativeTempDir = new test::TempDir();
        scripttest::runState().tempDir = s_nativeTempDir->path();
        scripttest::stepFrame(0.0);
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->addSearchPath(s_nativeTempDir->path(), true);
        // What the tests write stays in their folder, which stands for the game's data folder.
        files->setWritablePath(s_nativeTempDir->path() + "/");
        files->addSearchPath(SCRIPT_TEST_SUPPORT_DIR);
        files->addSearchPath(SCRIPT_TEST_FIXTURES_DIR);
        ScriptingCore* core = ScriptingCore::getInstance();
        // Both callbacks are added before start(), and the scripts run after it, boot script
        // first, so that the bindings exist by the time script code asks for them.
        core->addRegisterCallback(scripttest::registerScriptTestBindings);
        core->addRegisterCallback(jsb_register_chipmunk);
        core->setStartupScriptRoot(SCRIPT_TEST_STARTUP_ROOT);
        core->start();
        core->runStartupScript("script/jsb_boot.js");
        core->runScript("script/test_helpers.js");
        engine::ScriptEngineManager::getInstance()->setScriptEngine(core);
        // Objects autoreleased during startup go now, so the first test does not begin with them
        // in the pool.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void TearDown() override
    {
        scripttest::releaseScriptTestState();
        if (engine::Director* director = engine::Director::getInstance()) {
            director->end();
            // No frame loop runs here, so this single pass lets the director act on end().
            director->mainLoop();
        }
        // Cleared while the script engine still exists, as released objects may have script
        // counterparts; the second clear takes what destroying the engine left in the pool.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::ScriptEngineManager::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        delete s_nativeTempDir;
        s_nativeTempDir = nullptr;
    }
};

// The initializer runs during static initialization, early enough for RUN_ALL_TESTS() to see the
// environment. GoogleTest owns the object, so nothing here deletes it.
const auto* const s_scriptRuntimeEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment());

} // namespace

// The realm is entered with _cx, so _cx must stay declared before _realm. The realm stays entered
// until the fixture is destroyed, test body included.
ScriptRuntimeTest::ScriptRuntimeTest()
    : _cx(ScriptingCore::getInstance()->getGlobalContext()),
      _realm(_cx, ScriptingCore::getInstance()->getGlobalObject())
{
}

ScriptRuntimeTest::~ScriptRuntimeTest()
{
    // The body runs before _realm is left, so the exception can still be read here. The streamed
    // takeException() is evaluated only on failure, and clears the exception for the next test.
    EXPECT_FALSE(JS_IsExceptionPending(_cx)) << "an exception was left pending: " << takeException();
}

bool ScriptRuntimeTest::eval(const char* source, JS::MutableHandleValue out)
{
    JS::CompileOptions options(_cx);
    options.setFileAndLine("native-test.js", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    // Borrowed leaves ownership with the caller, so source must live until the evaluation returns.
    // Its length comes from strlen, so source ends at its first NUL byte.
    if (text.init(_cx, source, std::strlen(source), JS::SourceOwnership::Borrowed) &&
        JS::Evaluate(_cx, options, text, out))
        return true;
    ADD_FAILURE() << "evaluating " << source << " threw: " << takeException();
    return false;
}

std::string ScriptRuntimeTest::evalError(const char* source)
{
    JS::CompileOptions options(_cx);
    options.setFileAndLine("native-test.js", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    JS::RootedValue ignored(_cx);
    if (text.init(_cx, source, std::strlen(source), JS::SourceOwnership::Borrowed) &&
        JS::Evaluate(_cx, options, text, &ignored)) {
        // A non-fatal failure: the calling test goes on with an empty message.
        ADD_FAILURE() << source << " did not throw";
        return std::string();
    }
    return takeException();
}

std::string ScriptRuntimeTest::takeException()
{
    if (!JS_IsExceptionPending(_cx))
        return std::string();
    JS::RootedValue exception(_cx);
    JS_GetPendingException(_cx, &exception);
    // Cleared before the value is examined, because reading a property or converting to a string
    // can run script. The rooted copy keeps the value alive.
    JS_ClearPendingException(_cx);
    if (exception.isObject()) {
        JS::RootedObject obj(_cx, &exception.toObject());
        JS::RootedValue message(_cx);
        // An Error made with "bad" gives "bad", without the "Error: " prefix. A thrown string, or
        // an object whose message is not a string, goes on to the general conversion below.
        if (JS_GetProperty(_cx, obj, "message", &message) && message.isString()) {
            std::string text;
            jsval_to_std_string(_cx, message, &text);
            return text;
        }
    }
    JS::RootedString str(_cx, JS::ToString(_cx, exception));
    // The conversion can throw too, for example on a symbol; str is then null and the new
    // exception must not stay pending.
    JS_ClearPendingException(_cx);
    std::string text;
    JS::RootedValue strVal(_cx, str ? JS::StringValue(str) : JS::UndefinedValue());
    jsval_to_std_string(_cx, strVal, &text);
    return text;
}

void ScriptRuntimeTest::forceCompaction()
{
    JS::RootedValue ignored(_cx);
    // The objects are reachable only through the local array, so all 20000 are garbage once the
    // function returns. Unrooted object pointers held across this method may be stale afterwards.
    eval("(function () { var junk = []; for (var i = 0; i < 20000; i++) junk.push({i: i}); })()", &ignored);
    JS_GC(_cx);
    ScriptingCore::getInstance()->compactingGC();
}

const std::string& ScriptRuntimeTest::tempDir() const
{
    return s_nativeTempDir->path();
}

} // namespace scriptnative
