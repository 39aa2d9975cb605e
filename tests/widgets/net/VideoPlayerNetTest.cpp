// The video player streaming from the HTTP peer: a clip over http plays; over https with a
// certificate no one trusts, from a server that stalls halfway through a body, or from one that
// never answers, the movie fails with one line, sends no event and leaves the player usable.
//
// clip.mp4 (tests/fixtures/widgets/video/make_video_fixtures.sh) is 2 s of 64 x 48 pixels with a tone.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MediaNetSupport.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "widgets/VideoPlayer.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/media/MoviePlayer.h"
#include "widgets/media/UIVideoViewWrapperIos.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::experimental::ui::MoviePlayer;
using engine::experimental::ui::VideoPlayer;

class VideoPlayerNetTest : public widgettest::RunningSceneTest {
protected:
    static void SetUpTestSuite()
    {
        // The movie's sound goes nowhere: no sound card is needed and none is touched.
        setenv("ALSOFT_DRIVERS", "null", 0);
        medianet::warmSharedCaches(VideoPlayer::create());
        peer = medianet::startPeer({"--root", test::fixturesDir() + "/widgets/video"}).release();
    }

    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }

    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        ASSERT_TRUE(peer->ok()) << peer->failure();
        player = VideoPlayer::create();
        player->setAnchorPoint(Vec2::ZERO);
        player->setPosition(Vec2(100, 100));
        player->setContentSize(Size(64, 48));
        player->addEventListener(
            [this](engine::Ref*, VideoPlayer::EventType event) { events.push_back(int(event)); });
        scene->addChild(player);
        test::stepFrames(1);
    }

    void TearDown() override
    {
        scene->removeAllChildren();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        widgettest::RunningSceneTest::TearDown();
    }

    // Frames until the movie is ready or has failed, for at most `seconds` (the player's own
    // deadlines are shorter).
    void untilSettled(double seconds)
    {
        MoviePlayer* movie = player->getVideoView()->moviePlayer();
        // What it awaited is checked, and named, by the caller.
        (void)test::frameUntil([&] { return !movie || movie->isReady() || movie->hasFailed(); },
                               "the movie to be ready or fail", {}, seconds);
        test::stepFrames(1);
    }

    static nettest::Peer* peer;
    VideoPlayer* player = nullptr;
    std::vector<int> events;
};

nettest::Peer* VideoPlayerNetTest::peer = nullptr;

TEST_F(VideoPlayerNetTest, UnverifiedTlsStallsAndSilentServersFailWithOneLine)
{
    test::TempDir certs;
    ASSERT_TRUE(medianet::makeUntrustedCertificate(certs));
    auto secure = medianet::startPeer({"--tls", certs.file("cert.pem"), certs.file("key.pem"), "--root",
                                       test::fixturesDir() + "/widgets/video"});
    ASSERT_TRUE(secure->ok()) << secure->failure();
    const std::string http = "http://" + peer->hostPort();
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"a certificate no one trusts", "https://" + secure->hostPort() + "/files/clip.mp4"},
        // Half of a body, then silence: the read times out.
        {"a body that stalls", http + "/stall?delay=40"},
        // Headers never come: the open deadline ends it.
        {"a server that never answers", http + "/hang?delay=40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        test::LogCapture log;
        player->setURL(c.url);
        player->play();
        untilSettled(120.0);
        // (The capture takes the test's own output too: it ends before anything is checked.)
        const std::string text = log.take();
        MoviePlayer* movie = player->getVideoView()->moviePlayer();
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->hasFailed()) << "awaited the failure for 120 s; ready: " << movie->isReady();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(events, std::vector<int>{2}) << "the listener hears that the movie stopped";
        EXPECT_FALSE(player->isPlaying());
    }

    // The same player streams the clip over plain http afterwards.
    events.clear();
    player->setURL(http + "/files/clip.mp4");
    player->play();
    untilSettled(60.0);
    ASSERT_TRUE(player->getVideoView()->moviePlayer()->isReady())
        << "awaited the streamed clip ready for 60 s";
    EXPECT_TRUE(test::frameUntil([&] { return !events.empty(); }, "the playing event"));
    EXPECT_EQ(events, std::vector<int>{0});
}

} // namespace
