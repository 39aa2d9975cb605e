// The media views without their libraries: run as test_widgets_net_without_libraries, with a
// libavformat and a libWPEWebKit that have none of their functions first on the library path.
// The web view makes no engine view and the video player fails its source, each after one log
// line naming the library, and the program runs on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "widgets/media/MoviePlayer.h"
#include "widgets/media/UIWebViewWrapper.h"

namespace {

using engine::experimental::ui::MoviePlayer;
using engine::experimental::ui::UIWebViewWrapper;

int lineCount(const std::string& lines)
{
    int count = 0;
    for (char c : lines)
        count += c == '\n';
    return count;
}

// The program's only case in this run: the player's view is the program's first sprite, and what
// a first sprite sets up for every later one stays for the rest of the program.
TEST(WithoutMediaLibraries, TheWebViewAndTheVideoPlayerFailAfterOneLineNamingTheLibraryKeepsSingletons)
{
    if (!std::getenv("ENGINE_TEST_WITHOUT_MEDIA_LIBRARIES"))
        GTEST_SKIP() << "runs as test_widgets_net_without_libraries";

    test::LogCapture webLog;
    {
        UIWebViewWrapper web;
        web.loadHTMLString("<p>page</p>", "");
        web.loadUrl("http://127.0.0.1:9/");
        web.evaluateJS("1");
        EXPECT_FALSE(web.hasWebView());
        EXPECT_EQ(web.currentURL(), "");
    }
    const std::string webLines = webLog.take();
    EXPECT_EQ(lineCount(webLines), 1) << webLines;
    EXPECT_EQ(webLines.rfind("WebView: the web engine cannot be loaded: libWPEWebKit-1.1.so.0", 0), 0u)
        << webLines;

    test::LogCapture videoLog;
    const std::string clip = test::fixturesDir() + "/widgets/video/clip.mp4";
    {
        MoviePlayer player;
        player.setContentURL(clip, MoviePlayer::SourceType::FILE);
        player.play();
        ASSERT_TRUE(test::frameUntil([&] { return player.hasFailed(); }, "the player's failure",
                                     [&] { return "ready: " + std::to_string(player.isReady()); }));
        EXPECT_FALSE(player.isReady());
    }
    // The views' sprites go with the frame's autorelease pool.
    test::stepFrames(1);
    const std::string videoLines = videoLog.take();
    EXPECT_EQ(lineCount(videoLines), 1) << videoLines;
    EXPECT_EQ(videoLines.rfind("VideoPlayer: " + clip + ": libavformat.so.", 0), 0u) << videoLines;
    EXPECT_NE(videoLines.find(" no function "), std::string::npos) << videoLines;
}

} // namespace
