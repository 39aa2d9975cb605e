// The experimental audio engine, measured on its loopback device: instance states and controls,
// finish callbacks, limits and profiles, preloading, whole and streamed decodes, uncaching while
// sounds decode and play, damaged files, ending from a finish callback, interruptions, and both
// audio engines in one process.
//
// Sections: [FIXTURE] [INSTANCES] [DECODING AND STREAMS] [LIFECYCLE]
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "AudioTestSupport.h"
#include "TestSupport.h"
#include "audio/AudioEngine.h"
#include "audio/AudioEngineImpl.h"
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/linux/AudioOutput.h"
#include "audio/linux/AudioSession.h"
#include "foundation/base/Utils.h"
#include "platform/linux/PlatformApplication.h"

namespace {

using audiotest::fixture;
using audiotest::measure;
using audiotest::renderSeconds;
using engine::experimental::AudioEngine;
using engine::experimental::AudioEngineImpl;
using engine::experimental::AudioInstanceState;
using engine::experimental::AudioProfile;

// getState returns a plain int, so the states are cast once here and compared as ints throughout.
// The value -1 is not one of them: it is what getState gives for an id the engine no longer holds,
// whether the sound was stopped or ran out.
constexpr int kPlaying = static_cast<int>(AudioInstanceState::PLAYING);
constexpr int kPaused = static_cast<int>(AudioInstanceState::PAUSED);
constexpr int kInitializing = static_cast<int>(AudioInstanceState::INITIALIZING);

// ---- [FIXTURE] ----------------------------------------------------------------------------------

class AudioEngineTest : public testing::Test {
protected:
    // lazyInit has to succeed before anything asks for the loopback device or the OpenAL context.
    // The fatal assertion keeps the test body from running if it does not.
    void SetUp() override { ASSERT_TRUE(AudioEngine::lazyInit()); }

    // Leaves nothing for the next test to inherit: both engines are ended before the audio session
    // is destroyed, and the instance limit, which the limits test moves, is put back to 24.
    void TearDown() override
    {
        AudioEngine::end();
        AudioEngine::setMaxAudioInstance(24);
        engine::simpleaudio::SimpleAudioEngine::end();
        engine::AudioSession::destroyInstance();
    }

    // Looks the device up on each call instead of keeping it, since some tests end the engine and
    // start it again. Before an engine has opened its output there may be none to find.
    static ALCdevice* device()
    {
        return audiotest::Loopback::device(engine::AudioOutput::OWNER_EXPERIMENTAL);
    }

    // True once the streams among the engine's sources have been topped up. Without an
    // implementation there is nothing to refill, so it answers true and a render after end() does
    // not wait for streams that are gone.
    static bool refilled()
    {
        AudioEngineImpl* impl = AudioEngine::getImplementation();
        return !impl || audiotest::streamsRefilled(AudioEngineImpl::getOpenALContext(), impl->getSources(),
                                                   engine::experimental::MAX_AUDIOINSTANCES);
    }

    // Renders a tenth of a second (one stream chunk) at a time, letting the streams refill and
    // the main thread tick between steps. A stream that plays to its end (`ending`) has nothing
    // more to queue once its last chunk is read: its time, which moves a chunk at each read, is
    // then within a chunk of its duration, and its played buffers stay unfilled.
    static std::vector<float> renderStream(double seconds, int ending = AudioEngine::INVALID_AUDIO_ID)
    {
        const float chunk = engine::experimental::AudioCache::QUEUEBUFFER_TIME_STEP;
        // The time moves in whole chunks, so the margin is one and a half of them. For a 6 s
        // stream with 0.1 s chunks the threshold is 5.85: a time of 5.8 still waits for refills,
        // 5.9 does not. For INVALID_AUDIO_ID, the default, the test is skipped, as it must be for
        // a looping stream, which keeps refilling.
        auto lastChunkRead = [ending, chunk] {
            return ending != AudioEngine::INVALID_AUDIO_ID &&
                   AudioEngine::getCurrentTime(ending) > AudioEngine::getDuration(ending) - 1.5f * chunk;
        };
        return audiotest::renderStreaming(
            device(), seconds, [lastChunkRead] { return lastChunkRead() || refilled(); }, 0.1);
    }

    // Ticks the main thread until the state changes, because a sound leaves INITIALIZING only in a
    // tick. It renders nothing, so the sound is still at its first frame when this returns and the
    // times measured afterwards can be exact.
    static testing::AssertionResult becomesPlaying(int audioID)
    {
        return audiotest::tickUntil([audioID] { return AudioEngine::getState(audioID) == kPlaying; },
                                    "audio " + std::to_string(audioID) + " to play");
    }

    // A sound that has played out keeps its id until a tick notices the end, hence the wait. After
    // stop() the state is -1 at once and no tick is needed.
    static testing::AssertionResult isGone(int audioID)
    {
        return audiotest::tickUntil([audioID] { return AudioEngine::getState(audioID) == -1; },
                                    "audio " + std::to_string(audioID) + " to be gone");
    }
};

// ---- [INSTANCES] --------------------------------------------------------------------------------

TEST_F(AudioEngineTest, AnInstanceStartsWhenDecodedAndReportsItsEndOnce)
{
    const std::string path = fixture("sine440.wav");
    int audioID = AudioEngine::play2d(path);
    ASSERT_NE(audioID, AudioEngine::INVALID_AUDIO_ID);
    // No tick has run since play2d, so the instance is still INITIALIZING. In that state the
    // duration is unknown, the time reads 0 and a seek is refused.
    EXPECT_EQ(AudioEngine::getState(audioID), kInitializing);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(audioID), AudioEngine::TIME_UNKNOWN);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(audioID), 0.0f);
    EXPECT_FALSE(AudioEngine::setCurrentTime(audioID, 0.1f));
    // Not yet playing: a pause does nothing, and the sound still starts.
    AudioEngine::pause(audioID);
    EXPECT_EQ(AudioEngine::getState(audioID), kInitializing);

    // Set before the first tick, so the end cannot be missed. The thread is recorded because
    // decoding may happen elsewhere, while the callback is required to come on the thread that
    // ticks.
    int calls = 0;
    std::thread::id callbackThread;
    std::string callbackPath;
    AudioEngine::setFinishCallback(audioID, [&](int id, const std::string& file) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        callbackPath = file;
        EXPECT_EQ(id, audioID);
    });
    ASSERT_TRUE(becomesPlaying(audioID));
    audiotest::Measure tone = measure(renderSeconds(device(), 0.25));
    EXPECT_NEAR(tone.hz, 440.0, 2.0);
    EXPECT_GT(tone.rmsLeft, 0.1);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(audioID), 0.5f);
    EXPECT_NEAR(AudioEngine::getCurrentTime(audioID), 0.25, 0.03);

    // The file holds 22050 frames at 44100 Hz, half a second. With the 0.25 s above this makes
    // 0.55 s, so the next tenth must be silent, although the instance itself goes only with the
    // ticks after it.
    renderSeconds(device(), 0.3);
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
    ASSERT_TRUE(isGone(audioID));
    // A few more ticks after the end give a second, wrong callback the chance to show up in the
    // count.
    for (int i = 0; i < 5; ++i)
        audiotest::tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(callbackPath, path);

    // A file already decoded starts inside play2d; the engine says so after the next tick.
    int again = AudioEngine::play2d(path);
    // Ids keep rising within one run of the engine, so the id of a finished sound does not come to
    // mean a later one.
    EXPECT_GT(again, audioID);
    // Rendered before any tick: the tone is already there while the state still says INITIALIZING.
    EXPECT_NEAR(measure(renderSeconds(device(), 0.1)).hz, 440.0, 2.0);
    EXPECT_EQ(AudioEngine::getState(again), kInitializing);
    audiotest::tick();
    EXPECT_EQ(AudioEngine::getState(again), kPlaying);
}

// Checks that the duration comes from the frames really decoded. The cut MP3 claims 22050 frames
// in its header but holds 6959, so it must report about 0.158 s and not 0.5 s. The last 0.09 s of
// its 0.25 s measurement is therefore silent, which the low bound on the level allows for.
TEST_F(AudioEngineTest, FloatMp4AndCutMp3FilesPlayTheirTone)
{
    struct Case {
        const char* name;
        float seconds;
    };
    for (const Case& c : {Case{"sine440_float.wav", 0.5f}, Case{"sine440.m4a", 0.5f},
                          Case{"truncated_xing.mp3", 6959.0f / 44100.0f}}) {
        SCOPED_TRACE(c.name);
        int audioID = AudioEngine::play2d(fixture(c.name));
        ASSERT_TRUE(becomesPlaying(audioID));
        EXPECT_FLOAT_EQ(AudioEngine::getDuration(audioID), c.seconds);
        audiotest::Measure tone = measure(renderSeconds(device(), 0.25));
        EXPECT_NEAR(tone.hz, 440.0, 2.0);
        EXPECT_GT(tone.rmsLeft, 0.1);
        AudioEngine::stop(audioID);
    }
}

TEST_F(AudioEngineTest, VolumeLoopPauseResumeAndStopShapeTheOutput)
{
    // A play's volume is held to 0..1 as a set one is.
    int loud = AudioEngine::play2d(fixture("sine440.wav"), true, 3.0f);
    ASSERT_TRUE(becomesPlaying(loud));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(loud), 1.0f);
    // The level at volume 1 is the yardstick for the later ones. Comparing ratios keeps the
    // expected values free of whatever gain the mixing itself applies.
    double full = measure(renderSeconds(device(), 0.1)).rmsLeft;
    AudioEngine::setVolume(loud, 0.25f);
    // Rendered before measuring, so that the change from the old gain to the new one does not fall
    // into the measured window.
    audiotest::settle(device());
    EXPECT_NEAR(measure(renderSeconds(device(), 0.1)).rmsLeft / full, 0.25, 0.02);
    AudioEngine::setVolume(loud, 2.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(loud), 1.0f);
    AudioEngine::setVolume(loud, -1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(loud), 0.0f);
    AudioEngine::setVolume(loud, 1.0f);

    // Looping goes on past the file's end; turned off, the sound ends at the next end.
    EXPECT_TRUE(AudioEngine::isLoop(loud));
    // One second is two full laps of the half-second file, so a tone after it proves the wrap.
    renderSeconds(device(), 1.0);
    EXPECT_NEAR(measure(renderSeconds(device(), 0.1)).hz, 440.0, 2.0);
    AudioEngine::setLoop(loud, false);
    EXPECT_FALSE(AudioEngine::isLoop(loud));
    // Wherever in its lap the sound was when looping was turned off, at most 0.5 s remained, so
    // this is enough to reach the end.
    renderSeconds(device(), 0.5);
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
    ASSERT_TRUE(isGone(loud));

    int looped = AudioEngine::play2d(fixture("sine440.wav"), true, 0.5f);
    ASSERT_TRUE(becomesPlaying(looped));
    EXPECT_NEAR(measure(renderSeconds(device(), 0.1)).rmsLeft / full, 0.5, 0.02);
    AudioEngine::pause(looped);
    EXPECT_EQ(AudioEngine::getState(looped), kPaused);
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
    AudioEngine::resume(looped);
    EXPECT_EQ(AudioEngine::getState(looped), kPlaying);
    EXPECT_GT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.1);
    AudioEngine::pauseAll();
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
    AudioEngine::resumeAll();
    EXPECT_GT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.1);
    // Unlike the refused seek on an instance still INITIALIZING, a seek on a playing one is taken,
    // and the new time can be read back without rendering or ticking.
    EXPECT_TRUE(AudioEngine::setCurrentTime(looped, 0.25f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(looped), 0.25, 0.01);

    AudioEngine::stop(looped);
    EXPECT_EQ(AudioEngine::getState(looped), -1);
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
    // Every call from here on uses the id of a stopped sound. The getters must fall back to 0 and
    // false, the others must do nothing, and the log must name the function and the id.
    test::LogCapture capture;
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(looped), 0.0f);
    EXPECT_FALSE(AudioEngine::isLoop(looped));
    AudioEngine::setVolume(looped, 0.5f);
    AudioEngine::pause(looped);
    AudioEngine::resume(looped);
    AudioEngine::stop(looped);
    std::string text = capture.take();
    EXPECT_NE(text.find("AudioEngine::getVolume-->The audio instance " + std::to_string(looped) +
                        " is non-existent"),
              std::string::npos);
    EXPECT_NE(text.find("AudioEngine::isLoop-->The audio instance"), std::string::npos);
}

TEST_F(AudioEngineTest, LimitsHoldOverallAndPerProfile)
{
    const std::string path = fixture("sine440.wav");
    // The bounds themselves are taken; past them the limit set before stays.
    struct Case {
        int given;
        bool taken;
        int kept;
    };
    // The rows depend on their order, since a refused value leaves what the row before it set: 0
    // keeps 1, and 25 keeps 7. The last row leaves the limit at 24, which the loop below fills
    // exactly.
    for (const Case& c : {Case{1, true, 1}, Case{0, false, 1}, Case{7, true, 7}, Case{25, false, 7},
                          Case{AudioEngine::MAX_INSTANCE_LIMIT, true, 24}}) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(AudioEngine::setMaxAudioInstance(c.given), c.taken);
        EXPECT_EQ(AudioEngine::getMaxAudioInstance(), c.kept);
    }

    std::set<int> ids;
    for (int i = 0; i < 24; ++i) {
        // Looped, so that no sound can end by itself and free a place, and nearly silent because
        // only the counting matters here.
        int audioID = AudioEngine::play2d(path, true, 0.01f);
        ASSERT_NE(audioID, AudioEngine::INVALID_AUDIO_ID) << i;
        EXPECT_TRUE(ids.insert(audioID).second);
    }
    {
        test::LogCapture capture;
        EXPECT_EQ(AudioEngine::play2d(path), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_NE(
            capture.take().find("Fail to play " + path + " cause by limited max instance of AudioEngine"),
            std::string::npos);
    }
    // A stopped instance frees its source at once, before its player leaves.
    AudioEngine::stop(*ids.begin());
    // The place is reused but the number is not: the new id is above the highest handed out so
    // far.
    int reused = AudioEngine::play2d(path, true, 0.01f);
    ASSERT_NE(reused, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_GT(reused, *ids.rbegin());
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(reused), -1);

    AudioProfile profile;
    profile.name = "steps";
    profile.maxInstances = 2;
    // The first play with a profile makes the engine's own record of it, which getProfile then
    // finds both by an instance's id and by the name.
    int first = AudioEngine::play2d(path, true, 0.01f, &profile);
    int second = AudioEngine::play2d(path, true, 0.01f, &profile);
    ASSERT_NE(second, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getProfile(first)->name, "steps");
    EXPECT_EQ(AudioEngine::getProfile("steps"), AudioEngine::getProfile(second));
    {
        test::LogCapture capture;
        EXPECT_EQ(AudioEngine::play2d(path, true, 0.01f, &profile), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_NE(capture.take().find("cause by limited max instance of AudioProfile"), std::string::npos);
    }
    // Stopping one of the two gives its place back to the profile, so the play after it brings the
    // count to two again.
    AudioEngine::stop(first);
    EXPECT_NE(AudioEngine::play2d(path, true, 0.01f, &profile), AudioEngine::INVALID_AUDIO_ID);
    // The settings are copied on every play: a changed profile changes the limit from then on.
    profile.maxInstances = 3;
    // The third sound at once under this name, which only the raised limit allows.
    EXPECT_NE(AudioEngine::play2d(path, true, 0.01f, &profile), AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::stopAll();

    // The engine measures the delay on its own clock. An hour's delay refuses the next play
    // however slow the machine; a delay shortened to 0.2 s applies from the next play on, which
    // is allowed once that clock has passed it.
    AudioProfile spaced;
    spaced.name = "spaced";
    spaced.minDelay = 3600.0;
    EXPECT_NE(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    // Read after play2d has returned, so it is no earlier than the moment the engine noted for
    // that play. Waiting until played + 0.2 therefore surely passes the engine's own delay.
    const double played = engine::utils::getTimeInSeconds();
    {
        test::LogCapture capture;
        EXPECT_EQ(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_NE(capture.take().find("cause by limited minimum delay"), std::string::npos);
    }
    spaced.minDelay = 0.2;
    ASSERT_TRUE(test::waitUntil([&] { return engine::utils::getTimeInSeconds() > played + spaced.minDelay; },
                                "the engine's clock past the delay"));
    EXPECT_NE(AudioEngine::play2d(path, false, 0.01f, &spaced), AudioEngine::INVALID_AUDIO_ID);

    // Without a default record, plays without a profile have no profile; once it exists they
    // count against it.
    int unprofiled = AudioEngine::play2d(path, true, 0.01f);
    EXPECT_EQ(AudioEngine::getProfile(unprofiled), nullptr);
    AudioEngine::stopAll();
    // Asking for the default profile is what creates it, which is why the play without a profile
    // above had to come first to see a null one.
    AudioProfile* defaults = AudioEngine::getDefaultProfile();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->name, "");
    // It starts without limits (no most instances, no delay): plays back to back are all taken.
    for (int i = 0; i < 3; ++i) {
        int free = AudioEngine::play2d(path, true, 0.01f);
        ASSERT_NE(free, AudioEngine::INVALID_AUDIO_ID) << i;
        EXPECT_EQ(AudioEngine::getProfile(free), defaults);
    }
    AudioEngine::stopAll();
    // This pointer is the engine's own record, not a copy as with the profiles above: the change
    // counts at once for plays that name no profile and for those that pass this one.
    defaults->maxInstances = 1;
    int counted = AudioEngine::play2d(path, true, 0.01f);
    EXPECT_EQ(AudioEngine::getProfile(counted), defaults);
    EXPECT_EQ(AudioEngine::play2d(path, true, 0.01f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(path, true, 0.01f, defaults), AudioEngine::INVALID_AUDIO_ID);
}

// ---- [DECODING AND STREAMS] ---------------------------------------------------------------------

TEST_F(AudioEngineTest, PreloadAnswersOnTheMainThread)
{
    std::vector<std::pair<std::string, bool>> answers;
    // The name is captured by value because the answer may come many ticks after record has
    // returned, when its parameter no longer exists. The list is captured by reference and
    // outlives the waits below.
    auto record = [&answers](const std::string& name) {
        return [&answers, name](bool ok) { answers.emplace_back(name, ok); };
    };
    {
        test::LogCapture capture;
        // A file that is not there is answered inside the call, with one log line: the count is
        // checked before any tick.
        AudioEngine::preload(fixture("missing.ogg"), record("missing"));
        EXPECT_EQ(capture.lineCount(), 1);
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].second);

    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id answeredOn;
    AudioEngine::preload(fixture("sine440.ogg"), [&](bool ok) {
        answeredOn = std::this_thread::get_id();
        answers.emplace_back("good", ok);
    });
    AudioEngine::preload(fixture("not_audio.wav"), record("bad"));
    // Three counts the answer for the missing file too. The good and the bad file may be decoded
    // in either order, so the loop below matches the answers by name and not by position.
    ASSERT_TRUE(
        audiotest::tickUntil([&answers] { return answers.size() == 3; }, "the three preload answers"));
    EXPECT_EQ(answeredOn, mainThread);
    for (const auto& answer : answers)
        EXPECT_EQ(answer.second, answer.first == "good") << answer.first;

    // Decoded already: answered at once.
    AudioEngine::preload(fixture("sine440.ogg"), record("again"));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_TRUE(answers[3].second);
    // The callback may be left out.
    AudioEngine::preload(fixture("sine440.ogg"));
}

// The limit is 1048576 bytes of decoded 16-bit samples, whatever the size of the file. Exactly
// that many are held whole, and one more mono frame, 1048578 bytes, makes a stream. The chunk is a
// tenth of a second: 4410 frames at 44100 Hz, 4800 at 48000 Hz. stream550.ogg has 288000 stereo
// frames of 4 bytes, 1152000 in all.
TEST_F(AudioEngineTest, MoreThanOneMebibyteOfSoundIsStreamed)
{
    AudioEngineImpl* impl = AudioEngine::getImplementation();
    struct Case {
        const char* name;
        bool streamed;
        int dataSize;
        int chunkFrames;
    };
    const Case cases[] = {
        {"silence_1mib.flac", false, 1048576, 0},
        {"silence_1mib_plus.flac", true, 1048578, 4410},
        {"sine440_stereo.wav", false, 11025 * 4, 0},
        {"stream550.ogg", true, 288000 * 4, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked of the implementation directly, since its preload returns the cache, whose figures
        // AudioEngine does not show here.
        engine::experimental::AudioCache* cache = impl->preload(fixture(c.name), nullptr);
        // Also stops waiting on isFinished, so that a file that fails to decode is reported by the
        // next assertion and not as a timeout.
        ASSERT_TRUE(audiotest::tickUntil([cache] { return cache->isReady() || cache->isFinished(); },
                                         "the cache to be read"));
        ASSERT_TRUE(cache->isReady());
        EXPECT_EQ(cache->isStreamed(), c.streamed);
        EXPECT_EQ(cache->getDataSize(), c.dataSize);
        EXPECT_EQ(cache->getQueueBufferFrames(), c.chunkFrames);
        // Only a sound held whole must have all its bytes decoded once it is ready; a stream reads
        // the rest while it plays.
        if (!c.streamed) {
            EXPECT_EQ(cache->getBytesDecoded(), c.dataSize);
        }
    }
}

TEST_F(AudioEngineTest, StreamsPlaySeekAndEndByThemselves)
{
    int calls = 0;
    int audioID = AudioEngine::play2d(fixture("stream550.ogg"));
    AudioEngine::setFinishCallback(audioID, [&calls](int, const std::string&) { ++calls; });
    ASSERT_TRUE(becomesPlaying(audioID));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(audioID), 6.0f);
    audiotest::Measure tone = measure(renderStream(1.0));
    EXPECT_NEAR(tone.hz, 550.0, 3.0);
    EXPECT_GT(tone.rmsLeft, 0.1);
    EXPECT_GT(tone.rmsRight, 0.1);
    // The time of a stream moves a chunk at a time, so it may be a step off: the tolerance is one
    // and a half chunks of 0.1 s.
    EXPECT_NEAR(AudioEngine::getCurrentTime(audioID), 1.0, 0.15);

    // The time must lie within the sound: its full duration, 6 s, is already refused, as is a
    // negative one.
    EXPECT_FALSE(AudioEngine::setCurrentTime(audioID, 6.0f));
    EXPECT_FALSE(AudioEngine::setCurrentTime(audioID, -1.0f));
    ASSERT_TRUE(AudioEngine::setCurrentTime(audioID, 5.5f));
    // What is queued plays out, then the last half second, then it stops by itself.
    std::vector<float> tail = renderStream(1.5, audioID);
    // Positions are counted at the 48000 Hz of the output. The first 28800 frames, 0.6 s, must
    // hold the tone, and from frame 62400, 1.3 s, there must be silence, which leaves up to 0.8 s
    // for chunks queued before the seek.
    EXPECT_NEAR(measure(tail, 0, 48000 * 6 / 10).hz, 550.0, 3.0);
    EXPECT_LT(measure(tail, 48000 * 13 / 10).rmsLeft, 0.001);
    ASSERT_TRUE(isGone(audioID));
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioEngineTest, LoopingStreamsWrapToTheStart)
{
    int audioID = AudioEngine::play2d(fixture("stream550.ogg"), true);
    ASSERT_TRUE(becomesPlaying(audioID));
    renderStream(0.3);
    // Only 0.3 s of the file is left after this seek, so 1.5 s of rendering has to cross its end
    // even with older chunks still queued. The last half second, from frame 48000 on, is then well
    // past the wrap.
    ASSERT_TRUE(AudioEngine::setCurrentTime(audioID, 5.7f));
    std::vector<float> wrapped = renderStream(1.5);
    EXPECT_NEAR(measure(wrapped, 48000).hz, 550.0, 3.0);
    EXPECT_GT(measure(wrapped, 48000).rmsLeft, 0.1);
    // 5.7 s plus 1.5 s is 7.2 s, or 1.2 s into the second lap; a time that did not wrap would be
    // far above the bound.
    EXPECT_LT(AudioEngine::getCurrentTime(audioID), 1.5f);
    EXPECT_EQ(AudioEngine::getState(audioID), kPlaying);
    AudioEngine::setLoop(audioID, false);
    AudioEngine::stop(audioID);
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
}

TEST_F(AudioEngineTest, UncachingWhileSoundsDecodeAndPlayFreesNothingInUse)
{
    const char* names[] = {"stream550.ogg",     "sine440.wav",  "sine440.mp3",
                           "silence_1mib.flac", "music660.ogg", "silence_1mib_plus.flac"};
    // No result is checked inside the rounds: some plays may be refused by the instance limit.
    // Even rounds loop their sounds and odd ones do not, so both kinds are running when caches are
    // dropped.
    for (int round = 0; round < 12; ++round) {
        for (const char* name : names) {
            AudioEngine::play2d(fixture(name), round % 2 == 0, 0.2f);
            // Asks for the same file straight after the play, so that a cache may have a player
            // and a preload waiting on it when it is dropped.
            AudioEngine::preload(fixture(name), [](bool) {});
        }
        // Rounds 0 and 6 drop stream550.ogg, rounds 3 and 9 silence_1mib.flac: a stream and a
        // large sound held whole. This comes right after the plays, before any rendering, while
        // decoding may still be going on.
        if (round % 3 == 0)
            AudioEngine::uncache(fixture(names[round % 6]));
        renderStream(0.1);
        // Rounds 1, 5 and 9 drop everything, this time after a tenth of a second has been rendered
        // and the streams have had their refills.
        if (round % 4 == 1)
            AudioEngine::uncacheAll();
        audiotest::tick();
    }
    AudioEngine::uncacheAll();
    // Everything is gone, and the engine still plays.
    int audioID = AudioEngine::play2d(fixture("sine440.wav"));
    ASSERT_TRUE(becomesPlaying(audioID));
    EXPECT_NEAR(measure(renderSeconds(device(), 0.2)).hz, 440.0, 2.0);
}

TEST_F(AudioEngineTest, DamagedFilesNeverSoundAndOthersGoOn)
{
    // Loops through all the failures below. Its tone is measured after each one and its state at
    // the end.
    int good = AudioEngine::play2d(fixture("sine440.wav"), true);
    ASSERT_TRUE(becomesPlaying(good));
    const char* bad[] = {"truncated.wav",  "truncated.ogg",   "truncated.flac",     "corrupt.wav",
                         "corrupt.ogg",    "corrupt.mp3",     "corrupt.flac",       "overclaim.wav",
                         "not_audio.wav",  "empty.ogg",       "three_channels.wav", "truncated.m4a",
                         "video_only.mp4", "damaged_xing.mp3"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        // Checked once the capture is over, so that a failure is not swallowed with the log.
        int audioID;
        bool gone;
        std::string text;
        {
            test::LogCapture capture;
            // The damage shows only in decoding, so the first play gets a valid id, and the
            // instance then goes away without having played. three_channels.wav is a whole file
            // that the decoder reads, but the engine must turn it down as well.
            audioID = AudioEngine::play2d(fixture(name));
            gone = isGone(audioID);
            text = capture.take();
        }
        ASSERT_NE(audioID, AudioEngine::INVALID_AUDIO_ID) << text;
        ASSERT_TRUE(gone) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        // Known not to decode: refused at once from now on, without another line.
        int again;
        {
            test::LogCapture capture;
            again = AudioEngine::play2d(fixture(name));
            text = capture.take();
        }
        EXPECT_EQ(again, AudioEngine::INVALID_AUDIO_ID);
        EXPECT_EQ(text, "");
        EXPECT_NEAR(measure(renderSeconds(device(), 0.05)).hz, 440.0, 3.0);
    }
    test::LogCapture capture;
    // A missing file is refused by the first play already, unlike a damaged one, and with a line
    // of its own.
    EXPECT_EQ(AudioEngine::play2d(fixture("missing.wav")), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(capture.lineCount(), 1);
    EXPECT_EQ(AudioEngine::getState(good), kPlaying);
}

// ---- [LIFECYCLE] --------------------------------------------------------------------------------

TEST_F(AudioEngineTest, EndingAndStartingAgainNumbersFromZeroWithNothingLeftOver)
{
    int first = AudioEngine::play2d(fixture("sine440.wav"), true);
    int second = AudioEngine::play2d(fixture("sine440.wav"), true);
    EXPECT_EQ(second, first + 1);
    AudioEngine::end();
    EXPECT_EQ(AudioEngine::getState(first), -1);
    EXPECT_EQ(AudioEngine::getImplementation(), nullptr);
    // No lazyInit is needed after end(): play2d starts the engine again by itself, and the ids
    // begin at 0.
    int restarted = AudioEngine::play2d(fixture("sine440.wav"));
    EXPECT_EQ(restarted, 0);
    EXPECT_EQ(AudioEngine::getState(restarted), kInitializing);
    ASSERT_TRUE(becomesPlaying(restarted));
}

TEST_F(AudioEngineTest, EndingOrUncachingFromAFinishCallbackTakesEffectOnceItReturns)
{
    // Two sounds end in the same update; the first finish callback changes what is running, which
    // the second must survive (it is stopped, so it reports no end), and so must the update that
    // called them. `ended` says whether the implementation is gone once the callbacks are over.
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> act;
        bool ended;
        bool loopingPlaysOn;
    };
    // ended is false where a play or preload follows end(), as that brings an implementation back.
    // The looping sound uses another file than the two that finish, so it survives only the case
    // that uncaches the finished file.
    const Case cases[] = {
        {"end", [](const std::string&) { AudioEngine::end(); }, true, false},
        {"end twice",
         [](const std::string&) {
             AudioEngine::end();
             AudioEngine::end();
         },
         true, false},
        {"end, then play",
         [](const std::string& file) {
             AudioEngine::end();
             AudioEngine::play2d(file);
         },
         false, false},
        {"end, then preload",
         [](const std::string& file) {
             AudioEngine::end();
             AudioEngine::preload(file);
         },
         false, false},
        {"uncacheAll", [](const std::string&) { AudioEngine::uncacheAll(); }, false, false},
        {"uncache the file", [](const std::string& file) { AudioEngine::uncache(file); }, false, true},
        {"stopAll", [](const std::string&) { AudioEngine::stopAll(); }, false, false},
    };
    const std::string path = fixture("sine440.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round finishes with end(), so each must start the engine anew.
        ASSERT_TRUE(AudioEngine::lazyInit());
        int looping = AudioEngine::play2d(fixture("music660.ogg"), true);
        int first = AudioEngine::play2d(path);
        int second = AudioEngine::play2d(path);
        int calls = 0;
        bool bothGone = false;
        // Both sounds share this callback, but only the first call acts; a second would still be
        // counted and fail the check below. The states are read before the callback returns: both
        // sounds must be gone by then, even though the engine itself is taken down later.
        auto finished = [&](int, const std::string& file) {
            if (++calls > 1)
                return;
            c.act(file);
            bothGone = AudioEngine::getState(first) == -1 && AudioEngine::getState(second) == -1;
        };
        AudioEngine::setFinishCallback(first, finished);
        AudioEngine::setFinishCallback(second, finished);
        ASSERT_TRUE(becomesPlaying(looping));
        ASSERT_TRUE(becomesPlaying(first));
        ASSERT_TRUE(becomesPlaying(second));
        // Both half-second sounds run out within this one render, with no tick between their ends,
        // so the next update finds them finished together.
        renderSeconds(device(), 0.6);
        ASSERT_TRUE(audiotest::tickUntil([&calls] { return calls > 0; }, "a finish callback"));
        for (int i = 0; i < 3; ++i)
            audiotest::tick();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(bothGone);
        EXPECT_EQ(AudioEngine::getImplementation() == nullptr, c.ended);
        EXPECT_EQ(AudioEngine::getState(looping), c.loopingPlaysOn ? kPlaying : -1);
        // The engine plays on, or again.
        AudioEngine::stop(looping);
        int after = AudioEngine::play2d(path);
        ASSERT_TRUE(becomesPlaying(after));
        EXPECT_NEAR(measure(renderSeconds(device(), 0.2)).hz, 440.0, 2.0);
        AudioEngine::end();
    }
}

TEST_F(AudioEngineTest, AnInterruptionEndingInTheBackgroundWaitsForActivation)
{
    ALCcontext* context = AudioEngineImpl::getOpenALContext();
    ASSERT_EQ(alcGetCurrentContext(), context);
    engine::PlatformApplication* application = engine::PlatformApplication::sharedApplication();
    engine::AudioSession* session = engine::AudioSession::getInstance();

    // In the foreground, the end of an interruption gives the context back at once.
    session->beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    session->endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), context);

    // This time the application goes to the background before the interruption ends, so
    // endInterruption must leave no context current. It returns once the application is active
    // again, and by then the category reads AMBIENT although SOLO_AMBIENT was set.
    session->setCategory(engine::AudioSession::CATEGORY_SOLO_AMBIENT);
    session->beginInterruption();
    application->enterBackground();
    session->endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    application->enterForeground();
    application->becomeActive();
    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_EQ(session->getCategory(), engine::AudioSession::CATEGORY_AMBIENT);
    EXPECT_TRUE(session->isActive());
    // TearDown destroys the audio session but not the application object, so it is removed here.
    engine::PlatformApplication::destroyInstance();
}

TEST_F(AudioEngineTest, BothEnginesPlayAtOnceEachInItsOwnContext)
{
    // The experimental engine made its context current when it started; the simple engine's
    // effects must still reach the simple engine's sources.
    engine::simpleaudio::SimpleAudioEngine* simple = engine::simpleaudio::SimpleAudioEngine::getInstance();
    // Preloading an effect makes the simple engine open its output, so its loopback device can be
    // looked up on the next line.
    simple->preloadEffect(fixture("sine440.wav").c_str());
    ALCdevice* effects = audiotest::Loopback::device(engine::AudioOutput::OWNER_EFFECTS);
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(effects, device());
    // Restarted so that the experimental context is the last one made current, whatever the simple
    // engine did while it opened.
    AudioEngine::end();
    ASSERT_TRUE(AudioEngine::lazyInit());
    ASSERT_EQ(alcGetCurrentContext(), AudioEngineImpl::getOpenALContext());

    unsigned int effect = simple->playEffect(fixture("sine440.wav").c_str(), true);
    ASSERT_LT(effect, engine::CD_PLAY_REFUSED);
    int sound = AudioEngine::play2d(fixture("music660.ogg"), true);
    ASSERT_TRUE(becomesPlaying(sound));
    // Interleaved calls of both engines reach their own objects.
    simple->pauseEffect(effect);
    // OpenAL source names belong to a context, and two contexts can hand out the same numbers. A
    // call made with the other engine's context current could pause that engine's sound or do
    // nothing, so the calls alternate between the engines here.
    AudioEngine::pause(sound);
    simple->resumeEffect(effect);
    AudioEngine::resume(sound);

    // The two sounds differ in pitch, 440 and 660 Hz, so a sound that reached the wrong device
    // would show in the measurement.
    audiotest::Measure onEffects = measure(renderSeconds(effects, 0.25));
    audiotest::Measure onExperimental = measure(renderSeconds(device(), 0.25));
    EXPECT_NEAR(onEffects.hz, 440.0, 2.0);
    EXPECT_NEAR(onExperimental.hz, 660.0, 3.0);

    // Each engine is silenced in turn while the other must go on sounding, which shows that a stop
    // reaches only its own sources.
    simple->stopEffect(effect);
    EXPECT_LT(measure(renderSeconds(effects, 0.1)).rmsLeft, 0.001);
    EXPECT_GT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.1);
    AudioEngine::stop(sound);
    simple->playEffect(fixture("sine440.wav").c_str(), true);
    EXPECT_LT(measure(renderSeconds(device(), 0.1)).rmsLeft, 0.001);
    EXPECT_GT(measure(renderSeconds(effects, 0.1)).rmsLeft, 0.1);
}

} // namespace
