// Loading scripts: the compiled form beside a source is preferred, one made by another build or
// damaged is refused with one log line and the source used, each path is compiled once until it
// is cleaned, and files made by the engine-jsc tool load.
#include <cstdlib>
#include <fstream>

#include "ScriptNativeFixture.h"
#include "TestSupport.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_jsc.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// Scripts are written into the temporary folder and then asked for by bare name. Each script's
// completion value tells which form of it ran.
class LoaderTest : public ScriptRuntimeTest {
protected:
    // Truncating lets a test rewrite the same name, and binary mode keeps compiled bytes exact.
    // The stream is a temporary, so the file is flushed and closed before this returns and the
    // loader can read it at once.
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(tempDir() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    void remove(const std::string& name) { std::remove((tempDir() + "/" + name).c_str()); }

    std::string compiled(const char* source, const char* name)
    {
        std::vector<uint8_t> bytes;
        // A failed compile is recorded but does not stop the test; the exception text is fetched
        // only when the check fails.
        EXPECT_TRUE(jsb_jsc_compile(cx(), source, std::strlen(source), name, &bytes)) << takeException();
        return std::string(bytes.begin(), bytes.end());
    }

    // The completion value of the file as text, or "(failed)".
    std::string require(const std::string& name)
    {
        JS::RootedValue value(cx());
        const bool ok = core()->requireScript(name.c_str(), &value);
        // Cleaned after success and failure alike, so that the next call with this name reads the
        // disk again. Without it the tests that rewrite one file in a loop would keep getting the
        // first script.
        core()->cleanScript(name.c_str());
        std::string text;
        if (!ok)
            return "(failed)";
        jsval_to_std_string(cx(), value, &text);
        return text;
    }
};

TEST_F(LoaderTest, CompiledPathTakesEverythingUpToTheLastDot)
{
    // The last dot counts even inside a folder name: "dir.d/main" is cut after "dir" and loses the
    // rest. A dot in first place starts no extension, so ".hidden" keeps its whole name.
    const std::pair<const char*, const char*> cases[] = {
        {"main.js", "main.jsc"},   {"script/app.min.js", "script/app.min.jsc"},
        {"noext", "noext.jsc"},    {".hidden", ".hidden.jsc"},
        {"dir.d/main", "dir.jsc"}, {"a.b/c.js", "a.b/c.jsc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptingCore::bytecodePath(c.first), c.second) << c.first;
}

TEST_F(LoaderTest, CompiledFormIsPreferredAndUsedAlone)
{
    write("pref.js", "'from source'");
    write("pref.jsc", compiled("'from compiled'", "pref.js"));
    EXPECT_EQ(require("pref.js"), "from compiled") << "both exist: the compiled form wins";
    remove("pref.js");
    EXPECT_EQ(require("pref.js"), "from compiled") << "only the compiled form";
    remove("pref.jsc");
    test::LogCapture log;
    EXPECT_EQ(require("pref.js"), "(failed)") << "neither";
    EXPECT_EQ(log.take(), "") << "a missing script logs nothing";
}

TEST_F(LoaderTest, RefusedCompiledFilesFallBackToTheSourceWithOneLogLine)
{
    const std::string good = compiled("'from compiled'", "bad.js");
    std::string flipped = good;
    // Inverts one byte near the end. The size stays right, so the length check passes and only the
    // checksum can tell.
    flipped[flipped.size() - 5] = static_cast<char>(flipped[flipped.size() - 5] ^ 0xff);
    std::string otherBuild = good;
    // The id follows eight leading bytes and a four-byte length, so it starts at offset 12, and
    // offset 14 is its third byte. The length field stays intact.
    otherBuild[14] = static_cast<char>(otherBuild[14] ^ 0x01);
    std::string magic = good;
    magic[0] = 'X';
    // A build id of `length` bytes, with room enough after it: at most 255 are read as an id.
    auto withId = [&good](uint32_t length) {
        std::string header = good.substr(0, 8);
        // The length is stored lowest byte first: 255 gives ff 00 00 00 and 256 gives 00 01 00 00.
        for (int i = 0; i < 4; ++i)
            header += static_cast<char>(length >> (8 * i));
        // The 300 extra bytes make sure that 256 is refused for its size and not because the file
        // ends too early.
        return header + std::string(length + 300, 'i');
    };
    // Each file is paired with words its log line must hold, so a refusal for another reason fails
    // too. A file of 11 bytes is one short of the leading bytes and length field and counts as bad
    // magic; 12 bytes get past that and fail as a header. One byte too few or too many at the end
    // are both length errors.
    const std::pair<std::string, const char*> cases[] = {
        {flipped, "checksum"},
        {good.substr(0, good.size() - 1), "length"},
        {good.substr(0, 20), "header"},
        {good.substr(0, 12), "header"},
        {good.substr(0, 11), "bad magic"},
        {good + "x", "length"},
        {otherBuild, "another engine build"},
        {withId(255), "another engine build"},
        {withId(256), "header"},
        {magic, "bad magic"},
        {std::string(), "empty or unreadable"},
        {std::string(4096, '\0'), "bad magic"},
    };
    write("bad.js", "'from source'");
    for (const auto& c : cases) {
        write("bad.jsc", c.first);
        test::LogCapture log;
        EXPECT_EQ(require("bad.js"), "from source") << c.second;
        const std::string logged = log.take();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find("bad.jsc"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.second), std::string::npos) << logged;
    }
    remove("bad.js");
    write("bad.jsc", flipped);
    EXPECT_EQ(require("bad.js"), "(failed)") << "no source to fall back on";
    remove("bad.jsc");
}

// A start-up script the game holds runs in the global and tells that it ran; one that throws, or
// that neither the game nor the engine holds, tells that it did not, with its log line.
TEST_F(LoaderTest, StartupScriptsTellWhetherTheyRan)
{
    // A top-level var becomes a property of the global, which is how the check after the loop can
    // read 42.
    write("startup_probe.js", "var startupProbeRan = 41 + 1;");
    write("startup_throws.js", "throw new Error('probe');");
    // A null logged text means that the log must stay empty.
    const struct {
        const char* path;
        bool ran;
        const char* logged;
    } cases[] = {
        {"startup_probe.js", true, nullptr},
        {"startup_throws.js", false, "failed; what it defines is missing"},
        {"startup_missing.js", false, "neither the game nor the engine"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(core()->runStartupScript(c.path), c.ran) << c.path;
        const std::string logged = log.take();
        if (c.logged) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << c.path << ": " << logged;
        } else {
            EXPECT_EQ(logged, "") << c.path;
        }
        // Drops an exception that may still be pending, so that it cannot disturb the next case.
        takeException();
    }
    JS::RootedValue ran(cx());
    ASSERT_TRUE(eval("startupProbeRan", &ran));
    EXPECT_EQ(ran.toNumber(), 42.0);
    remove("startup_probe.js");
    remove("startup_throws.js");
}

TEST_F(LoaderTest, EachPathCompilesOnceUntilCleaned)
{
    write("once.js", "'v1'");
    JS::RootedValue value(cx());
    ASSERT_TRUE(core()->requireScript("once.js", &value));
    // Rooted, so the script stays alive and its address can be compared after the second load.
    JS::RootedScript first(cx(), core()->getScript("once.js"));
    // Without this check two null results would compare equal below and pass.
    ASSERT_TRUE(first);
    // The file now differs from the script held in memory; the second load must still give v1.
    write("once.js", "'v2'");
    ASSERT_TRUE(core()->requireScript("once.js", &value));
    EXPECT_EQ(core()->getScript("once.js"), first.get());
    std::string text;
    jsval_to_std_string(cx(), value, &text);
    EXPECT_EQ(text, "v1");
    core()->cleanScript("once.js");
    EXPECT_EQ(core()->getScript("once.js"), nullptr);
    EXPECT_EQ(require("once.js"), "v2");
    remove("once.js");
}

TEST_F(LoaderTest, CompileAndRunErrorsAreLoggedWithFileAndLine)
{
    write("syntax.js", "var ok = 1;\nvar = ;\n");
    test::LogCapture log;
    EXPECT_FALSE(core()->runScript("syntax.js"));
    std::string logged = log.take();
    EXPECT_NE(logged.find("syntax.js:2:SyntaxError"), std::string::npos) << logged;

    write("runtime.js", "1;\n2;\nnull.x;\n");
    // A fresh capture, so that the syntax error's lines cannot satisfy the checks on the run
    // error.
    test::LogCapture runLog;
    EXPECT_FALSE(core()->runScript("runtime.js"));
    logged = runLog.take();
    EXPECT_NE(logged.find("Evaluating runtime.js failed (evaluatedOK == JS_FALSE)"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("runtime.js:3:TypeError: null has no properties"), std::string::npos) << logged;
    // The error must be cleared once logged, or it would surface in the next script call on this
    // context.
    EXPECT_FALSE(JS_IsExceptionPending(cx()));
    core()->cleanScript("runtime.js");
    remove("syntax.js");
    remove("runtime.js");
}

TEST_F(LoaderTest, FilesMadeByTheToolLoad)
{
    write("tool.js", "function twice(n) { return 2 * n; }\n'tool ' + twice(21);\n");
    const std::string command = std::string(SCRIPT_TEST_JSC_TOOL) + " -n tool.js " + tempDir() + "/tool.js";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // With the source gone, only the tool's output can give the value.
    remove("tool.js");
    EXPECT_EQ(require("tool.js"), "tool 42");

    write("tool_error.js", "1;\nthrow new Error('from the tool');\n");
    // The recorded name differs from the file's own, so the logged "game/tool_error.js" can only
    // come from the name given with -n.
    const std::string again =
        std::string(SCRIPT_TEST_JSC_TOOL) + " -n game/tool_error.js " + tempDir() + "/tool_error.js";
    ASSERT_EQ(std::system(again.c_str()), 0);
    remove("tool_error.js");
    test::LogCapture log;
    EXPECT_EQ(require("tool_error.js"), "(failed)");
    const std::string logged = log.take();
    EXPECT_NE(logged.find("game/tool_error.js:2:Error: from the tool"), std::string::npos) << logged;
    remove("tool.jsc");
    remove("tool_error.jsc");

    write("broken.js", "var = ;\n");
    // The tool's error text is expected here and kept out of the test output.
    const std::string broken = std::string(SCRIPT_TEST_JSC_TOOL) + " " + tempDir() + "/broken.js 2>/dev/null";
    EXPECT_NE(std::system(broken.c_str()), 0) << "a compile error fails the tool";
    std::ifstream none(tempDir() + "/broken.jsc");
    EXPECT_FALSE(none.good()) << "and leaves no file";
    remove("broken.js");
}

} // namespace
