// engine::Application's platform queries: the preferred language from the locale, the version
// from the information dictionary, and which URLs are handed to the desktop's opener (as one
// argument, never through a shell).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/linux/PlatformApplication.h"

namespace {

using engine::LanguageType;
using test::ScopedEnv;

class ApplicationQueries : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// One application object for the program, as the game's delegate is. It is never destroyed: its
// destructor tears the pool manager down, which only the program's end may do.
ApplicationQueries& queries()
{
    static ApplicationQueries* application = new ApplicationQueries();
    return *application;
}

TEST(ApplicationTest, ThePreferredLanguageComesFromTheLocale)
{
    struct Case {
        const char* lcAll;
        const char* lang;
        LanguageType type;
        const char* code;
    };
    const Case cases[] = {
        {nullptr, "zh_CN.UTF-8", LanguageType::CHINESE, "zh"},
        {nullptr, "zh-Hans", LanguageType::CHINESE, "zh"},
        {nullptr, "zh-Hant", LanguageType::CHINESE, "zh"},
        {nullptr, "pt_BR", LanguageType::PORTUGUESE, "pt"},
        {nullptr, "pt-BR", LanguageType::PORTUGUESE, "pt"},
        {nullptr, "nb_NO.UTF-8", LanguageType::NORWEGIAN, "nb"},
        {nullptr, "bg_BG@euro", LanguageType::BULGARIAN, "bg"},
        {nullptr, "sv_SE.UTF-8", LanguageType::ENGLISH, "sv"},
        // Three-letter codes keep their first two letters, and match nothing.
        {nullptr, "fil_PH", LanguageType::ENGLISH, "fi"},
        // Codes compare exactly.
        {nullptr, "DE_de", LanguageType::ENGLISH, "DE"},
        {"ja_JP.UTF-8", "fr_FR.UTF-8", LanguageType::JAPANESE, "ja"},
        {"", "fr_FR.UTF-8", LanguageType::FRENCH, "fr"},
        // No language at all reads as English.
        {nullptr, nullptr, LanguageType::ENGLISH, "en"},
        {"C", "de_DE", LanguageType::ENGLISH, "en"},
        {nullptr, "POSIX", LanguageType::ENGLISH, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lang ? c.lang : "(unset)"));
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(queries().getCurrentLanguage(), c.type);
        const char* code = queries().getCurrentLanguageCode();
        EXPECT_STREQ(code, c.code);
        EXPECT_EQ(code[2], '\0');
    }
}

// The delegate's calls, by name, in order.
class LifecycleLog : public engine::PlatformApplicationDelegate {
public:
    void applicationWillResignActive() override { calls += "resign "; }
    void applicationDidBecomeActive() override { calls += "active "; }
    void applicationDidEnterBackground() override { calls += "background "; }
    void applicationWillEnterForeground() override { calls += "foreground "; }
    void applicationWillTerminate() override { calls += "terminate "; }
    std::string calls;
};

// Each transition that does not fit the state is ignored, so that repeated window events give
// one call each, in a phone's order.
TEST(ApplicationTest, LifecycleTransitionsThatDoNotFitTheStateAreIgnored)
{
    engine::PlatformApplication::destroyInstance();
    engine::PlatformApplication* platform = engine::PlatformApplication::sharedApplication();
    LifecycleLog log;
    platform->setDelegate(&log);
    using State = engine::ApplicationState;
    EXPECT_EQ(platform->getApplicationState(), State::Active);

    platform->becomeActive();
    platform->enterForeground();
    platform->resignActive();
    platform->resignActive();
    platform->enterForeground();
    EXPECT_EQ(platform->getApplicationState(), State::Inactive);
    platform->becomeActive();
    platform->becomeActive();
    EXPECT_EQ(platform->getApplicationState(), State::Active);
    platform->enterBackground();
    platform->enterBackground();
    platform->resignActive();
    platform->becomeActive();
    EXPECT_EQ(platform->getApplicationState(), State::Background);
    platform->enterForeground();
    platform->enterForeground();
    EXPECT_EQ(platform->getApplicationState(), State::Inactive);
    platform->terminate();
    EXPECT_EQ(log.calls, "resign active resign background foreground terminate ");
    engine::PlatformApplication::destroyInstance();
}

TEST(ApplicationTest, PlatformAndVersion)
{
    EXPECT_EQ(queries().getTargetPlatform(), engine::Platform::PHONE);
    EXPECT_STREQ(engine::engineVersion(), "engine-3.11.1");

    engine::PlatformApplication* platform = engine::PlatformApplication::sharedApplication();
    platform->setInfoValue("CFBundleShortVersionString", "");
    EXPECT_EQ(queries().getVersion(), "");
    platform->setInfoValue("CFBundleShortVersionString", "2.4.1");
    EXPECT_EQ(queries().getVersion(), "2.4.1");
}

TEST(ApplicationTest, OnlyWebAndMailURLsAreOpened)
{
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/",
                                "xdg-open", "-h", "--help http://example.org", "http:/example.org", "http://",
                                "https:///path", "http://exa mple.org/", "http://example.org/\n",
                                "mailto:", "smb://host/share", "data:text/html,hi", "1http://example.org"}) {
        test::LogCapture log;
        EXPECT_FALSE(queries().openURL(refused)) << refused;
        EXPECT_EQ(log.lineCount(), 1) << refused;
    }
    for (const char* accepted :
         {"http://example.org", "HTTPS://example.org/a?b=c", "mailto:someone@example.org"})
        EXPECT_TRUE(engine::PlatformApplication::isOpenableURL(accepted)) << accepted;

    // URLs are taken up to 8,192 bytes.
    const std::string start = "https://example.org/";
    const std::string longest = start + std::string(8192 - start.size(), 'a');
    EXPECT_TRUE(engine::PlatformApplication::isOpenableURL(longest));
    test::LogCapture log;
    EXPECT_FALSE(queries().openURL(longest + "a"));
    EXPECT_EQ(log.lineCount(), 1);
}

TEST(ApplicationTest, TheURLReachesTheOpenerAsOneArgument)
{
    // A stand-in opener first on the PATH writes down how many arguments it got, and the first.
    test::TempDir dir;
    const std::string record = dir.file("argv.txt");
    const std::string opener =
        dir.write("xdg-open", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"" + record + ".tmp\" && mv \"" +
                                  record + ".tmp\" \"" + record + "\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    ScopedEnv path("PATH", (dir.path() + ":" + (oldPath ? oldPath : "/usr/bin:/bin")).c_str());

    const std::string url = "https://example.org/a;b?c=$(touch%20x)&d='e'#`f`";
    ASSERT_TRUE(queries().openURL(url));
    // The opener runs in a process of its own; its record appears whole, by a rename.
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(record); }, "the opener's record"));
    EXPECT_EQ(test::readFile(record), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

} // namespace
