// Tests of engine::Configuration: the settings before any GL context, getValue/setValue, and the
// merge of configuration files with its rules on format, precedence, the 3D keys and the event.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "director/Director.h"
#include "foundation/base/Configuration.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "platform/ConfigurationFile.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// Wraps `body` in the dictionary at the root of a property list. The text goes in as it is,
// without escaping, so callers pass whole key and value elements, and any markup character inside
// a value must already be escaped.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n" +
           body + "\n</dict></plist>\n";
}

// `format` is a complete XML element rather than a bare number. That lets a test choose the type
// as well as the value, for example an integer 1 against a string "1".
std::string metadata(const std::string& format)
{
    return "<key>metadata</key><dict><key>format</key>" + format + "</dict>\n";
}

// Gives each test a new configuration, so that keys set or merged by one test cannot decide the
// outcome of the next.
class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override
    {
        Configuration::destroyInstance();
        config = Configuration::getInstance();
        ASSERT_NE(config, nullptr);
    }
    // Loading a file announces it through the director, which is made on first use: end it the
    // way the engine does (it takes the configuration with it).
    void TearDown() override
    {
        // Asking for the director makes one if the test had none, so both cases end the same way.
        // `end()` just places the request; the `mainLoop()` call after it carries the teardown
        // out.
        if (Director* director = Director::getInstance()) {
            director->end();
            director->mainLoop();
        }
        Configuration::destroyInstance();
    }

    // Points at the current singleton without owning it. It has to be fetched again whenever the
    // instance is destroyed or replaced during a test.
    Configuration* config = nullptr;
    test::TempDir dir;
};

} // namespace

TEST_F(ConfigurationTest, KnowsNothingOfTheDriverBeforeGatheringGPUInfo)
{
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_EQ(config->getMaxTextureUnits(), 0);
    EXPECT_EQ(config->getMaxModelviewStackDepth(), 0);
    const bool supports[] = {
        config->supportsNPOT(),
        config->supportsPVRTC(),
        config->supportsETC(),
        config->supportsS3TC(),
        config->supportsATITC(),
        config->supportsBGRA8888(),
        config->supportsDiscardFramebuffer(),
        config->supportsShareableVAO(),
        config->supportsOESDepth24(),
        config->supportsOESPackedDepthStencil(),
    };
    for (bool s : supports)
        EXPECT_FALSE(s);
    EXPECT_FALSE(config->checkForGLExtension("GL_OES_depth24"));
    // These two are settings with a default of 1 rather than limits read from the driver, so they
    // hold a usable number even now.
    EXPECT_EQ(config->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(config->getAnimate3DQuality(), 1);

    std::string info = config->getInfo();
    EXPECT_EQ(info.substr(0, 3), "\n{\n");
    // The opening accounts for two line breaks and the four settings below for one each, which
    // leaves exactly one for the rest. Adding a setting to the initial values therefore changes
    // this count.
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 7) << info;
    for (const char* line :
         {"\tengine.version: engine-3.11.1\n", "\tengine.compiled_with_profiler: false\n",
          "\tengine.compiled_with_gl_state_cache: true\n", "\tengine.build_type: RELEASE\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line;
}

TEST_F(ConfigurationTest, GetValueFallsBackToTheCallersOwnDefault)
{
    Value fallback(60);
    // Comparing addresses shows that the result is a reference to the caller's own object and not
    // a copy, so the default has to outlive the use of the result. Without a default, the shared
    // `Value::Null` is returned.
    EXPECT_EQ(&config->getValue("engine.fps", fallback), &fallback);
    EXPECT_EQ(&config->getValue("engine.fps"), &Value::Null);

    config->setValue("engine.fps", Value(30));
    // A second `setValue` replaces the first, type included: the integer 30 becomes the string
    // "24", which `asInt()` then converts to 24. Merging a file works the other way round and
    // keeps what is there.
    config->setValue("engine.fps", Value("24"));
    EXPECT_EQ(config->getValue("engine.fps", fallback).asInt(), 24);
    EXPECT_EQ(config->getValue("engine.version").asString(), "engine-3.11.1");
}

TEST_F(ConfigurationTest, MergesOnlyFilesOfFormatOneWithADataDictionary)
{
    const std::string data = "<key>data</key><dict><key>game.key</key><string>yes</string></dict>";
    struct Case {
        const char* label;
        std::string body;
        bool merged;
    } cases[] = {
        {"format as integer", metadata("<integer>1</integer>") + data, true},
        {"format as string", metadata("<string>1</string>") + data, true},
        {"format 2", metadata("<integer>2</integer>") + data, false},
        {"no format", "<key>metadata</key><dict/>" + data, false},
        {"metadata not a dictionary", "<key>metadata</key><string>format 1</string>" + data, false},
        {"no metadata", data, false},
        {"data not a dictionary", metadata("<integer>1</integer>") + "<key>data</key><array/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Existing keys win over a file's, so a `game.key` merged by an earlier case would survive
        // here and make a refused file look accepted.
        Configuration::destroyInstance();
        config = Configuration::getInstance();
        std::string path = dir.write("config.plist", plist(c.body));

        test::LogCapture capture;
        loadConfigFile(*config, path);
        // Counted straight after the load, before the checks below run, so that the number covers
        // the load alone.
        int lines = capture.lineCount();

        EXPECT_EQ(config->getValue("game.key").asString(), c.merged ? "yes" : "");
        // A refused file leaves even the 3D defaults unwritten, and says why once.
        EXPECT_EQ(config->getValue("engine.3d.animate_quality").getType(),
                  c.merged ? Value::Type::INTEGER : Value::Type::NONE);
        EXPECT_EQ(lines, c.merged ? 0 : 1);
    }

    test::LogCapture capture;
    // The configuration is still the one from the last case, whose file was refused, so it has no
    // 3D keys yet. If a case that merges were put last in the table, the final check here would
    // fail.
    loadConfigFile(*config, dir.file("absent.plist"));
    // Both silence and a single message are accepted for a file that does not exist.
    EXPECT_LE(capture.lineCount(), 1);
    EXPECT_EQ(config->getValue("engine.3d.animate_quality").getType(), Value::Type::NONE);
}

TEST_F(ConfigurationTest, ExistingKeysWinAndThe3DKeysAreReadOrWritten)
{
    config->setValue("game.set_before", Value("mine"));
    // The file mixes a key the configuration starts with, one set by code, two 3D keys and one new
    // key. The point light count is a string on purpose: it must still come out of its getter as
    // the number 4.
    std::string path =
        dir.write("config.plist", plist(metadata("<integer>1</integer>") +
                                        "<key>data</key><dict>"
                                        "<key>engine.version</key><string>hacked</string>"
                                        "<key>game.set_before</key><string>theirs</string>"
                                        "<key>engine.3d.max_point_light_in_shader</key><string>4</string>"
                                        "<key>engine.3d.animate_quality</key><integer>2</integer>"
                                        "<key>engine.fps</key><integer>30</integer>"
                                        "</dict>"));
    loadConfigFile(*config, path);

    EXPECT_EQ(config->getValue("engine.version").asString(), "engine-3.11.1");
    EXPECT_EQ(config->getValue("game.set_before").asString(), "mine");
    EXPECT_EQ(config->getValue("engine.fps").asInt(), 30);
    EXPECT_EQ(config->getMaxSupportPointLightInShader(), 4);
    EXPECT_EQ(config->getAnimate3DQuality(), 2);
    EXPECT_EQ(config->getMaxSupportDirLightInShader(), 1);
    // The file does not name this key, so the merge writes the default of 1 back among the values,
    // where `getValue` finds it like any other key.
    EXPECT_EQ(config->getValue("engine.3d.max_dir_light_in_shader").asInt(), 1);
    // Checks just that a number was written for the missing key, leaving the default itself open.
    EXPECT_EQ(config->getValue("engine.3d.max_spot_light_in_shader").getType(), Value::Type::INTEGER);

    // A second file cannot change what the first one set.
    std::string second = dir.write("second.plist", plist(metadata("<integer>1</integer>") +
                                                         "<key>data</key><dict>"
                                                         "<key>engine.3d.max_point_light_in_shader</key>"
                                                         "<integer>8</integer></dict>"));
    // The 4 from the first file now counts as an existing key, so the 8 is dropped and the getter
    // keeps its value too.
    loadConfigFile(*config, second);
    EXPECT_EQ(config->getMaxSupportPointLightInShader(), 4);
}

TEST_F(ConfigurationTest, AnnouncesEachMergeThroughTheDirectorsDispatcher)
{
    Director* director = Director::getInstance();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(director->getEventDispatcher(), nullptr);
    // The director made its own configuration while starting: work on that one.
    config = Configuration::getInstance();

    // The dispatcher starts delivering once a GL view is installed; there is none here.
    director->getEventDispatcher()->setEnabled(true);

    int loaded = 0;
    std::string name;
    // The listener captures locals by reference and stays registered until `TearDown` ends the
    // director, after those locals are gone. No configuration file may be loaded between the end
    // of the test body and that point.
    director->getEventDispatcher()->addCustomEventListener("config_file_loaded", [&](EventCustom* event) {
        ++loaded;
        name = event->getEventName();
    });

    loadConfigFile(*config, dir.write("bad.plist", plist(metadata("<integer>2</integer>"))));
    // No frame runs between a load and its check, so the event has to be delivered inside
    // `loadConfigFile` itself.
    EXPECT_EQ(loaded, 0);
    // An empty data dictionary is still a valid one: the file brings no keys of its own, yet it
    // counts as merged and is announced once.
    loadConfigFile(
        *config, dir.write("good.plist", plist(metadata("<integer>1</integer>") + "<key>data</key><dict/>")));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(name, "config_file_loaded");
}
