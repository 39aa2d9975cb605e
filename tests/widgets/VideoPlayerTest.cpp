// The video player in a running scene, on the movie clock that tests step: the pictures it shows
// after play, seek and pause, its events in order, its sound on a loopback device, what hostile
// sources leave behind, pictures of every width, turned pictures, full screen, and a player
// destroyed while its thread decodes.
//
// The clips are written by tests/fixtures/widgets/video/make_video_fixtures.sh: clip.* is 2 s of 64 x 48
// pixels, red for the first second and blue for the second, with a 440 Hz tone; size_WxH.mp4 is
// one red picture with a green column along its right edge and a blue row along its bottom;
// rotated_90.mp4 is red above blue, stored upright, with a display matrix of 90 degrees.
//
// Sections: [Colours, loopback and threads] [Fixture] [Playing and events] [Frame and setters]
// [Hostile sources and paths] [Pictures] [The decoder's thread] [Sound]
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GLReadBack.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "audio/linux/AudioOutput.h"
#include "director/Director.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "widgets/VideoPlayer.h"
#include "widgets/media/MoviePlayer.h"
#include "widgets/media/UIVideoViewWrapperIos.h"

// ---- [Colours, loopback and threads] ------------------------------------------------------------

namespace {

using engine::Size;
using engine::Vec2;
using engine::experimental::ui::MovieClock;
using engine::experimental::ui::MoviePlayer;
using engine::experimental::ui::VideoPlayer;
using test::Pixel;

constexpr int kRate = 48000;
const Vec2 kOrigin(100.0f, 100.0f);
const Size kClipSize(64.0f, 48.0f);

enum class Colour { RED, BLUE, GREEN, NONE };

const char* name(Colour colour)
{
    switch (colour) {
    case Colour::RED:
        return "red";
    case Colour::BLUE:
        return "blue";
    case Colour::GREEN:
        return "green";
    default:
        return "neither";
    }
}

Colour classify(const Pixel& p)
{
    if (p[0] > 200 && p[1] < 60 && p[2] < 60)
        return Colour::RED;
    if (p[2] > 200 && p[0] < 60 && p[1] < 60)
        return Colour::BLUE;
    if (p[1] > 200 && p[0] < 60 && p[2] < 60)
        return Colour::GREEN;
    return Colour::NONE;
}

// Loopback devices in place of a sound card, by owner.
std::map<std::string, ALCdevice*> s_devices;

void installLoopback()
{
    engine::AudioOutput::Opener opener;
    opener.open = [](const char* owner, std::vector<ALCint>& attributes) -> ALCdevice* {
        ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!device)
            return nullptr;
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, kRate});
        s_devices[owner] = device;
        return device;
    };
    opener.close = [](ALCdevice* device) {
        for (auto it = s_devices.begin(); it != s_devices.end(); ++it) {
            if (it->second == device) {
                s_devices.erase(it);
                break;
            }
        }
        alcCloseDevice(device);
    };
    engine::AudioOutput::setOpener(opener);
}

// Rms and frequency (rising zero crossings) of the left channel of `seconds` rendered.
struct Heard {
    double rms = 0.0;
    double hz = 0.0;
};

Heard listen(ALCdevice* device, double seconds)
{
    const int frames = int(seconds * kRate);
    std::vector<float> stereo(size_t(frames) * 2);
    alcRenderSamplesSOFT(device, stereo.data(), frames);
    Heard heard;
    double sum = 0.0;
    int crossings = 0;
    for (int i = 0; i < frames; ++i) {
        const float s = stereo[size_t(i) * 2];
        sum += double(s) * s;
        if (i > 0 && stereo[size_t(i - 1) * 2] < 0.0f && s >= 0.0f)
            ++crossings;
    }
    heard.rms = std::sqrt(sum / frames);
    heard.hz = crossings / seconds;
    return heard;
}

// The ids of this process's threads.
std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// Whether every thread not in `before` is asleep (state S in its stat line, the letter after the
// name in parentheses): waiting for something, none of them working.
bool newThreadsAsleep(const std::set<std::string>& before)
{
    for (const std::string& id : threadIds()) {
        if (before.count(id))
            continue;
        const std::string stat = test::readFile("/proc/self/task/" + id + "/stat");
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'S')
            return false;
    }
    return true;
}

// ---- [Fixture] ----------------------------------------------------------------------------------

class VideoPlayerTest : public widgettest::RunningSceneTest {
protected:
    // The first widget, the first empty sprite and the first sprite drawn with a texture of its own
    // fill process-wide caches, which stay.
    static void SetUpTestSuite()
    {
        const uint8_t pixels[16] = {};
        auto* texture = new engine::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), engine::Texture2D::PixelFormat::RGBA8888, 2, 2,
                              Size(2, 2));
        engine::Scene* warm = engine::Scene::create();
        warm->addChild(engine::Sprite::createWithTexture(texture));
        warm->addChild(VideoPlayer::create());
        warm->addChild(engine::Sprite::create()); // the cached blank texture of an empty sprite
        warm->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 4.0f, 4.0f));
        texture->release();
        engine::Director::getInstance()->pushScene(warm);
        test::stepFrames(1);
        engine::Director::getInstance()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        MovieClock::setStepped(true);
        installLoopback();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        savedRoot = files->getDefaultResourceRootPath();
        useRoot(test::fixturesDir() + "/widgets/video/");
        afterDraw = director()->getEventDispatcher()->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [this](engine::EventCustom*) {
                const Vec2 centre = kOrigin + Vec2(kClipSize.width / 2.0f, kClipSize.height / 2.0f);
                seen = test::readPixel(int(centre.x), int(centre.y));
                probed.clear();
                for (const Vec2& point : probes)
                    probed.push_back(classify(test::readPixel(int(point.x), int(point.y))));
            });
    }

    void TearDown() override
    {
        director()->getEventDispatcher()->removeEventListener(afterDraw);
        scene->removeAllChildren();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths(savedPaths);
        files->setDefaultResourceRootPath(savedRoot);
        engine::AudioOutput::setOpener({});
        MovieClock::setStepped(false);
        widgettest::RunningSceneTest::TearDown();
    }

    // The only folder sources may come from.
    static void useRoot(const std::string& folder)
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(folder);
        files->setSearchPaths({folder});
    }

    VideoPlayer* makePlayer()
    {
        VideoPlayer* player = VideoPlayer::create();
        player->setAnchorPoint(Vec2::ZERO);
        player->setPosition(kOrigin);
        player->setContentSize(kClipSize);
        player->addEventListener(
            [this](engine::Ref*, VideoPlayer::EventType event) { events.push_back(int(event)); });
        scene->addChild(player);
        return player;
    }

    // Moves the movie clock, runs one frame and answers the colour at the player's centre.
    Colour after(double seconds)
    {
        MovieClock::step(seconds);
        seen = {0, 0, 0, 0};
        test::stepFrames(1);
        return classify(seen);
    }

    // Runs frames until the movie player has opened its source or failed.
    static void untilSettled(VideoPlayer* player)
    {
        MoviePlayer* movie = player->getVideoView()->moviePlayer();
        EXPECT_TRUE(test::frameUntil([&] { return !movie || movie->isReady() || movie->hasFailed(); },
                                     "the movie to open or fail"));
        test::stepFrames(1);
    }

    std::vector<std::string> savedPaths;
    std::string savedRoot;
    engine::EventListenerCustom* afterDraw = nullptr;
    Pixel seen{0, 0, 0, 0};
    std::vector<Vec2> probes; // points read after each frame is drawn, into probed
    std::vector<Colour> probed;
    std::vector<int> events;
};

// Names the colours seen at the probes, for failure messages.
std::string describe(const std::vector<Colour>& colours)
{
    std::string text;
    for (Colour colour : colours)
        text += std::string(text.empty() ? "" : " ") + name(colour);
    return text;
}

// ---- [Playing and events] -----------------------------------------------------------------------

TEST_F(VideoPlayerTest, PicturesFollowPlaySeekAndPauseOnTheSteppedClock)
{
    struct Step {
        const char* what;
        double advance;               // seconds the clock moves before the frame
        void (*action)(VideoPlayer*); // before the clock moves; may be null
        Colour expected;
    };
    const Step steps[] = {
        {"first picture", 0.0, [](VideoPlayer* p) { p->play(); }, Colour::RED},
        {"still the first second", 0.6, nullptr, Colour::RED},
        {"the second second", 0.6, nullptr, Colour::BLUE},
        {"paused, the clock moves on", 0.0, [](VideoPlayer* p) { p->pause(); }, Colour::BLUE},
        {"a paused movie holds its picture", 5.0, nullptr, Colour::BLUE},
        {"a seek while paused shows its target", 0.0, [](VideoPlayer* p) { p->seekTo(0.3f); }, Colour::RED},
        {"resumed from the seek", 0.0, [](VideoPlayer* p) { p->resume(); }, Colour::RED},
        {"played past the colour change", 0.9, nullptr, Colour::BLUE},
        {"a seek while playing", 0.0, [](VideoPlayer* p) { p->seekTo(0.1f); }, Colour::RED},
    };
    for (const char* clip : {"clip.mp4", "clip.mkv"}) {
        SCOPED_TRACE(clip);
        VideoPlayer* player = makePlayer();
        player->setFileName(clip);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.action)
                step.action(player);
            const Colour colour = after(step.advance);
            EXPECT_EQ(colour, step.expected)
                << name(colour) << " (" << seen[0] << ", " << seen[1] << ", " << seen[2] << ")";
        }
        player->removeFromParent();
        test::stepFrames(1);
    }
}

TEST_F(VideoPlayerTest, AHiddenPlayersPictureStaysHiddenThroughNewPicturesUntilShown)
{
    VideoPlayer* player = makePlayer();
    player->setFileName("clip.mp4");
    player->play();
    EXPECT_EQ(after(0.0), Colour::RED);
    engine::Sprite* picture = player->getVideoView()->moviePlayer()->getView();
    EXPECT_TRUE(picture->isVisible());
    player->setVisible(false);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(after(1.2), Colour::NONE) << "the second second, decoded unseen";
    EXPECT_FALSE(picture->isVisible());
    player->setVisible(true);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(after(0.0), Colour::BLUE);
}

TEST_F(VideoPlayerTest, EventsArriveInOrderAndFollowTheMovieNotTheCalls)
{
    VideoPlayer* player = makePlayer();
    player->stop(); // no source yet: nothing is sent
    player->play();
    test::stepFrames(1);
    EXPECT_TRUE(events.empty());

    player->setFileName("clip.mp4");
    EXPECT_EQ(player->getFileName(), test::fixturesDir() + "/widgets/video/clip.mp4");
    player->play();
    EXPECT_FALSE(player->isPlaying()) << "the playing flag follows the event";
    after(0.0);
    EXPECT_TRUE(player->isPlaying());
    player->pause();
    after(0.1);
    player->stop();
    after(0.1);
    player->stop(); // already stopped: no second event
    after(0.1);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2}));

    player->play();
    after(0.0);
    for (int i = 0; i < 30 && events.size() < 5; ++i)
        after(0.1);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2, 0, 3}));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getVideoView()->moviePlayer()->getCurrentPlaybackTime(), 0.0)
        << "it rests at its start";
    // A completed movie plays again from its start.
    player->play();
    EXPECT_EQ(after(0.0), Colour::RED);
    EXPECT_EQ(events.back(), 0);
}

// ---- [Frame and setters] ------------------------------------------------------------------------

TEST_F(VideoPlayerTest, TheFrameFollowsTheWorldRectangleAndTheSettersReachTheMovie)
{
    VideoPlayer* player = makePlayer();
    player->setAnchorPoint(Vec2(0.5f, 0.5f));
    player->setContentSize(Size(300.0f, 200.0f));
    player->setPosition(Vec2(test::kGLViewWidth / 2.0f, test::kGLViewHeight / 2.0f));
    test::stepFrames(1);
    auto* view = player->getVideoView();
    // Platform points, y down: the design window equals the frame and every scale is 1.
    EXPECT_EQ(view->left(), 90);
    EXPECT_EQ(view->top(), 60);
    EXPECT_EQ(view->width(), 300);
    EXPECT_EQ(view->height(), 200);

    EXPECT_FALSE(player->isFullScreenEnabled()) << "no movie player yet";
    player->setKeepAspectRatioEnabled(true);
    // Nothing listens on port 9: the opening thread may fail before the next line runs, so the
    // capture starts before the source is set.
    test::LogCapture log;
    player->setURL("http://127.0.0.1:9/clip.mp4?token=secret");
    EXPECT_EQ(player->getURL(), "http://127.0.0.1:9/clip.mp4?token=secret");
    MoviePlayer* movie = view->moviePlayer();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->getMovieSourceType(), MoviePlayer::SourceType::STREAMING);
    EXPECT_EQ(movie->getScalingMode(), MoviePlayer::ScalingMode::ASPECT_FIT) << "kept for the next movie";
    player->setKeepAspectRatioEnabled(false);
    EXPECT_EQ(movie->getScalingMode(), MoviePlayer::ScalingMode::FILL) << "applied to the current one";
    player->setFullScreenEnabled(true);
    EXPECT_TRUE(player->isFullScreenEnabled());

    // One line, without the query.
    untilSettled(player);
    const std::string text = log.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

// ---- [Hostile sources and paths] ----------------------------------------------------------------

TEST_F(VideoPlayerTest, HostileSourcesLogOneLineNeverPlayAndLeaveThePlayerUsable)
{
    const std::string video = test::fixturesDir() + "/widgets/video/";
    struct Case {
        const char* what;
        bool url;
        std::string source;
        std::string root; // the only resource folder
        const char* said; // part of the line
    };
    const Case cases[] = {
        {"a header claiming 100000 x 100000 pictures", false, "huge_frame.y4m", video, ""},
        {"a header claiming 9000 x 9000 pictures", false, "large_frame.y4m", video,
         "9000x9000 is over the size limit"},
        {"a playlist whose segment lies outside the root", false, video + "inner/outside.m3u8",
         video + "inner/", "outside the resource folders"},
        {"a concat list reaching outside the root", false, video + "inner/outside.ffconcat", video + "inner/",
         ""},
        {"a file outside the root", false, "/etc/hostname", video, "outside the resource folders"},
        {"a file URL outside the root", true, "file:///etc/hostname", video, "outside the resource folders"},
        {"an ftp URL", true, "ftp://127.0.0.1/clip.mp4", video, "\"ftp\" is not allowed"},
        {"a data URL", true, "data:video/mp4;base64,AAAA", video, "\"data\" is not allowed"},
        {"a cut header", false, "cut_header.mp4", video, ""},
        {"half a file", false, "cut_half.mp4", video, ""},
        {"a missing file", false, "missing.mp4", video, "missing.mp4: the file was not found"},
        {"a picture stream without a picture", false, "no_picture.mkv", video, "the stream gave no picture"},
    };
    VideoPlayer* player = makePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        useRoot(c.root);
        test::LogCapture log;
        if (c.url)
            player->setURL(c.source);
        else
            player->setFileName(c.source);
        player->play();
        untilSettled(player);
        for (int i = 0; i < 5; ++i)
            after(0.5);
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        // Whoever waits for the movie hears that it stopped, once, and why it finished (a stream
        // that opens may have started playing first).
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), 2);
        EXPECT_EQ(std::count(events.begin(), events.end(), 2), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), 3), 0) << "it did not complete";
        EXPECT_EQ(player->getVideoView()->moviePlayer()->getFinishReason(),
                  engine::experimental::ui::MovieFinishReason::PLAYBACK_ERROR);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(classify(seen), Colour::NONE);
        // Asked again, the failed source answers again.
        events.clear();
        player->play();
        after(0.0);
        EXPECT_EQ(events, std::vector<int>{2});
        EXPECT_TRUE(log.take().empty());
    }
    // The same player plays a good clip afterwards.
    events.clear();
    useRoot(video);
    player->setFileName("clip.mp4");
    player->play();
    EXPECT_EQ(after(0.0), Colour::RED);
    EXPECT_EQ(events, std::vector<int>{0});
}

// A relative default root is a folder of the game's, as a relative search path is: a clip under it
// plays though no search path holds it.
TEST_F(VideoPlayerTest, AClipUnderARelativeDefaultRootInTheGameFolderPlays)
{
    const std::string widgets = test::fixturesDir() + "/widgets/";
    widgettest::ScopedGameFolder game(widgets);
    useRoot(widgets + "video/inner/");
    engine::FileUtils::getInstance()->setDefaultResourceRootPath("video/");
    VideoPlayer* player = makePlayer();
    test::LogCapture log;
    player->setFileName(widgets + "video/clip.mp4");
    player->play();
    EXPECT_EQ(after(0.0), Colour::RED) << log.take();
    EXPECT_EQ(events, std::vector<int>{0});
}

// ---- [Pictures] ---------------------------------------------------------------------------------

TEST_F(VideoPlayerTest, EveryPictureWidthShowsWholeFromItsFirstColumnToItsLast)
{
    const struct {
        int width;
        int height;
    } sizes[] = {
        {426, 240}, {330, 200}, {332, 120}, {344, 96}, {360, 64}, {322, 64},
        {324, 120}, {326, 200}, {338, 240}, {500, 80}, {854, 48}, {336, 48},
    };
    for (const auto& size : sizes) {
        const std::string file =
            "size_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".mp4";
        SCOPED_TRACE(file);
        // Shown whole in the view, at most at its own size.
        const float scale = std::min({1.0f, 440.0f / float(size.width), 280.0f / float(size.height)});
        const Vec2 origin(20.0f, 20.0f);
        const Size shown(float(size.width) * scale, float(size.height) * scale);
        VideoPlayer* player = makePlayer();
        player->setPosition(origin);
        player->setContentSize(shown);
        probes = {
            origin + Vec2(3.0f, shown.height / 2.0f),                               // the first columns
            origin + Vec2(shown.width - 3.0f, shown.height / 2.0f),                 // the last columns
            origin + Vec2(shown.width / 2.0f, 2.0f),                                // the last rows
            origin + Vec2(shown.width - 16.0f * scale - 6.0f, shown.height / 2.0f), // before the column
        };
        player->setFileName(file);
        player->play();
        after(0.0);
        const std::vector<Colour> expected = {Colour::RED, Colour::GREEN, Colour::BLUE, Colour::RED};
        EXPECT_EQ(probed, expected) << describe(probed);
        const engine::Texture2D* texture = player->getVideoView()->moviePlayer()->getView()->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), size.width);
        EXPECT_EQ(texture->getPixelsHigh(), size.height);
        player->removeFromParent();
        test::stepFrames(1);
    }
}

TEST_F(VideoPlayerTest, ADisplayMatrixTurnsThePictureInBothScalingModes)
{
    // Stored 32 x 48, red above blue; turned a quarter counter-clockwise it is 48 x 32, red on
    // the left. In a 96 x 48 player, filling stretches it over all of it; keeping the aspect
    // ratio shows it 72 x 48 with 12 empty columns on each side.
    const Size bounds(96.0f, 48.0f);
    const struct {
        const char* what;
        bool keepRatio;
        float left; // the picture's columns within the player
        float right;
    } modes[] = {
        {"filling the player", false, 0.0f, 96.0f},
        {"keeping the aspect ratio", true, 12.0f, 84.0f},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.what);
        VideoPlayer* player = makePlayer();
        player->setContentSize(bounds);
        player->setKeepAspectRatioEnabled(mode.keepRatio);
        const float w = mode.right - mode.left;
        auto at = [&](float x, float y) { return kOrigin + Vec2(mode.left + x * w, y * bounds.height); };
        // The quarters of the picture, then a column left and right of it.
        probes = {at(0.25f, 0.25f),
                  at(0.25f, 0.75f),
                  at(0.75f, 0.25f),
                  at(0.75f, 0.75f),
                  kOrigin + Vec2(4.0f, bounds.height / 2.0f),
                  kOrigin + Vec2(bounds.width - 4.0f, bounds.height / 2.0f)};
        player->setFileName("rotated_90.mp4");
        player->play();
        after(0.0);
        const Colour edge = mode.keepRatio ? Colour::NONE : Colour::RED;
        const Colour edgeRight = mode.keepRatio ? Colour::NONE : Colour::BLUE;
        const std::vector<Colour> expected = {Colour::RED,  Colour::RED, Colour::BLUE,
                                              Colour::BLUE, edge,        edgeRight};
        EXPECT_EQ(probed, expected) << describe(probed);
        EXPECT_EQ(player->getVideoView()->moviePlayer()->getPictureRotation(), 90);
        player->removeFromParent();
        test::stepFrames(1);
    }
}

TEST_F(VideoPlayerTest, FullScreenDrawsTheMovieOverTheWholeViewWhileSet)
{
    // A layer drawn after the player covers the corners of the view.
    auto* cover = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 40.0f, 40.0f);
    VideoPlayer* player = makePlayer();
    scene->addChild(cover);
    const float w = test::kGLViewWidth;
    const float h = test::kGLViewHeight;
    probes = {Vec2(4.0f, 4.0f), Vec2(w - 4.0f, h - 4.0f), Vec2(w - 4.0f, 4.0f), Vec2(4.0f, h - 4.0f)};
    player->setFileName("clip.mp4");
    player->play();
    EXPECT_EQ(after(0.0), Colour::RED);
    EXPECT_EQ(probed, std::vector<Colour>(4, Colour::NONE)) << describe(probed);

    const struct {
        bool fullScreen;
        bool keepRatio;
        Colour corners;
    } steps[] = {
        {true, false, Colour::RED},
        {true, true, Colour::RED}, // the clip's 4:3 fills the 3:2 view's height, not its corners
        {false, false, Colour::NONE},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.fullScreen ? "full screen" : "in its rectangle") +
                     (step.keepRatio ? ", keeping the aspect ratio" : ""));
        player->setKeepAspectRatioEnabled(step.keepRatio);
        player->setFullScreenEnabled(step.fullScreen);
        EXPECT_EQ(player->isFullScreenEnabled(), step.fullScreen);
        EXPECT_EQ(after(0.0), Colour::RED) << "its own rectangle shows the movie either way";
        if (step.keepRatio) {
            // 320 high and 427 wide, centred: the corners stay uncovered, the middle edges are red.
            const std::vector<Vec2> corners = probes;
            probes = {Vec2(w / 2.0f, 4.0f), Vec2(w / 2.0f, h - 4.0f), Vec2(4.0f, 4.0f)};
            after(0.0);
            EXPECT_EQ(probed, (std::vector<Colour>{Colour::RED, Colour::RED, Colour::NONE}))
                << describe(probed);
            probes = corners;
            continue;
        }
        EXPECT_EQ(probed, std::vector<Colour>(4, step.corners)) << describe(probed);
    }
}

// ---- [The decoder's thread] ---------------------------------------------------------------------

TEST_F(VideoPlayerTest, TheDecoderWaitsForTheClockWithABoundedQueue)
{
    // Without the clock moving, the decoder decodes its queue's worth and then waits: once it has
    // decoded a picture and every thread the player started sleeps, the count is what it took.
    const std::set<std::string> threadsBefore = threadIds();
    VideoPlayer* player = makePlayer();
    player->setFileName("clip.mp4");
    player->play();
    after(0.0);
    MoviePlayer* movie = player->getVideoView()->moviePlayer();
    ASSERT_TRUE(
        test::waitUntil([&] { return movie->decodedPictures() >= 1 && newThreadsAsleep(threadsBefore); },
                        "the decoder to wait", {},
                        [&] { return std::to_string(movie->decodedPictures()) + " pictures decoded"; }));
    // The clip holds 20 pictures; without the clock moving only the queue's worth is decoded.
    EXPECT_LE(movie->decodedPictures(), int64_t(MoviePlayer::kQueuedPictures) + 3);
    EXPECT_GE(movie->decodedPictures(), 1);
}

TEST_F(VideoPlayerTest, APlayerDestroyedWhileDecodingJoinsItsThreadAndSendsNothing)
{
    MovieClock::setStepped(false); // the decoder runs freely, as in a game
    int after = 0;
    for (int round = 0; round < 5; ++round) {
        VideoPlayer* player = makePlayer();
        player->addEventListener([&after](engine::Ref*, VideoPlayer::EventType) { ++after; });
        player->setFileName(round % 2 ? "clip.mkv" : "clip.mp4");
        player->play();
        if (round % 2)
            test::stepFrames(1);
        player->removeFromParent(); // the scene let go; the pool holds the last reference
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::stepFrames(2);
    }
    EXPECT_EQ(after, 0) << "no event reaches a destroyed player";
}

TEST_F(VideoPlayerTest, APlayerDestroyedAsItsDecoderGoesToSleepJoinsItsThread)
{
    // Its queue full, the decoder tests whether to go on and goes to sleep. The rounds destroy a
    // player a growing number of spin steps after its queue's last picture, so that some land
    // between that test and that sleep: the player's call to quit must reach the thread there too.
    // A join that never returns ends the program at the safety net, naming the round.
    MovieClock::setStepped(false);
    const std::string clip = test::fixturesDir() + "/widgets/video/clip.mp4";
    std::mutex lock;
    std::condition_variable changed;
    int destroying = -1; // the round whose player is being destroyed
    int destroyed = -1;
    bool over = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        int seen = destroyed;
        while (!over) {
            // Woken by the end of each round; a round may stop at its own waits' safety net.
            if (changed.wait_for(guard, std::chrono::duration<double>(test::kSafetyNetSeconds),
                                 [&] { return over || destroyed != seen; })) {
                seen = destroyed;
            } else if (destroying > destroyed) {
                std::fprintf(stderr, "awaited the join of the player destroyed in round %d for %g s\n",
                             destroying, test::kSafetyNetSeconds);
                std::abort();
            }
        }
    });
    for (int round = 0; round < 400 && !HasFailure(); ++round) {
        auto* movie = new MoviePlayer();
        movie->setContentURL(clip, MoviePlayer::SourceType::FILE);
        EXPECT_TRUE(test::waitUntil(
            [&] {
                return movie->decodedPictures() >= int64_t(MoviePlayer::kQueuedPictures) ||
                       movie->hasFailed();
            },
            "a full queue", [] {}));
        EXPECT_FALSE(movie->hasFailed());
        {
            const std::lock_guard<std::mutex> guard(lock);
            destroying = round;
        }
        for (volatile int spin = 0; spin < (round % 100) * 8; spin = spin + 1) {
        }
        delete movie;
        const std::lock_guard<std::mutex> guard(lock);
        destroyed = round;
        changed.notify_all();
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        over = true;
        changed.notify_all();
    }
    watchdog.join();
}

// ---- [Sound] ------------------------------------------------------------------------------------

TEST_F(VideoPlayerTest, TheSoundTrackHoldsTheToneWhilePlayingAndSilenceAfterStop)
{
    VideoPlayer* player = makePlayer();
    player->setFileName("clip.mp4");
    player->play();
    after(0.0);
    ALCdevice* device = s_devices.count("video") ? s_devices["video"] : nullptr;
    ASSERT_NE(device, nullptr) << "the movie's sound opened the video device";
    // The decoder thread may lag behind on a busy machine: let it queue what is listened to.
    MoviePlayer* movie = player->getVideoView()->moviePlayer();
    ASSERT_TRUE(test::waitUntil([&] { return movie->queuedSoundEnd() >= 0.4; }, "0.4 s of sound queued",
                                [&] {
                                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                    after(0.0);
                                },
                                [&] { return std::to_string(movie->queuedSoundEnd()) + " s queued"; }));
    const Heard playing = listen(device, 0.4);
    EXPECT_GT(playing.rms, 0.05);
    EXPECT_NEAR(playing.hz, 440.0, 15.0);

    player->stop();
    after(0.0);
    const Heard stopped = listen(device, 0.2);
    EXPECT_LT(stopped.rms, 0.001);
}

} // namespace

// The test programs compile their files in batches: the macro stays in this file.
#undef AL_ALEXT_PROTOTYPES
