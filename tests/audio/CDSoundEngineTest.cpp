// The OpenAL sound engine of the simple audio engine, measured on its loopback device: what plays
// and how (gain, pitch, pan, looping, pause, stop), source groups, the buffer table, the two
// readers, master gain and mute, asynchronous loading, damaged files and a machine without sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "AudioTestSupport.h"
#include "TestSupport.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "audio/linux/AudioNotificationCenter.h"
#include "audio/linux/AudioOutput.h"
#include "foundation/base/AutoreleasePool.h"

namespace {

using audiotest::fixture;
using audiotest::measure;
using audiotest::renderSeconds;
using engine::CDSoundEngine;

// Drives one engine per test directly, by sound id, and judges it by the frequency and loudness of
// the frames its loopback device renders. SetUp creates and initialises the engine before it asks
// for the device, since only an open device can be found. Most tests load a 440 Hz clip into slot
// 0, play it through the play() helper and then render. Time stands still between renders, so a
// started sound keeps playing until it is stopped or its frames are rendered. Return codes tell a
// refused play from a group with no source to give.
class CDSoundEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        _engine = new CDSoundEngine();
        _engine->init();
        _device = audiotest::Loopback::device(engine::AudioOutput::OWNER_EFFECTS);
    }

    void TearDown() override
    {
        // Handles unlock their sources in the engine, so they go first.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        _engine->release();
        // The flag is static and outlives the test, so it is reset here even when a test returned
        // early; otherwise later engines would open no device.
        audiotest::Loopback::setNoDevice(false);
    }

    // Puts the group last with a default of 0, unlike playSound, which takes it second.
    ALuint play(int soundId, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f, bool loop = false,
                int group = 0)
    {
        return _engine->playSound(soundId, group, pitch, pan, gain, loop);
    }

    CDSoundEngine* _engine = nullptr;
    ALCdevice* _device = nullptr;
};

TEST_F(CDSoundEngineTest, StartsWithEverySourceInOneGroup)
{
    ASSERT_TRUE(_engine->functioning());
    ASSERT_NE(_device, nullptr);
    EXPECT_EQ(_engine->sourceTotal(), 32);
    EXPECT_EQ(_engine->sourceGroupTotal(), 1u);
    EXPECT_EQ(_engine->bufferTotal(), 64);
    EXPECT_TRUE(_engine->getGainWorks());
    EXPECT_FLOAT_EQ(_engine->masterGain(), 1.0f);
}

TEST_F(CDSoundEngineTest, GainPitchAndPanShapeWhatIsRendered)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    ASSERT_NE(play(0), engine::CD_PLAY_REFUSED);
    // The unshaped sound is the reference: the cases below compare their loudness with it as a
    // ratio.
    audiotest::Measure plain = measure(renderSeconds(_device, 0.25));
    EXPECT_NEAR(plain.hz, 440.0, 2.0);
    EXPECT_GT(plain.rmsLeft, 0.1);
    EXPECT_NEAR(plain.rmsLeft, plain.rmsRight, 0.01);

    struct Case {
        float pitch, pan, gain;
        double hz, leftRatio, rightRatio;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.5f, 440.0, 0.5, 0.5},
        {2.0f, 0.0f, 1.0f, 880.0, 1.0, 1.0},
        {0.5f, 0.0f, 1.0f, 220.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        SCOPED_TRACE(c.gain);
        // Sounds still playing would add to the next case's loudness and blur its frequency.
        _engine->stopAllSounds();
        ASSERT_LT(play(0, c.pitch, c.pan, c.gain), engine::CD_PLAY_REFUSED);
        // At pitch 2, rendering 0.2 s uses up 0.4 s of the half-second clip, so no case runs into
        // the silence after its end.
        audiotest::Measure shaped = measure(renderSeconds(_device, 0.2));
        EXPECT_NEAR(shaped.hz, c.hz, c.hz * 0.01);
        EXPECT_NEAR(shaped.rmsLeft / plain.rmsLeft, c.leftRatio, 0.05);
        EXPECT_NEAR(shaped.rmsRight / plain.rmsRight, c.rightRatio, 0.05);
    }

    // Pan is the source's x position: -1 is heard on the left only, 1 on the right only.
    _engine->stopAllSounds();
    // The clip is mono, which panning by position depends on: OpenAL does not place stereo buffers
    // in space.
    play(0, 1.0f, -1.0f);
    audiotest::Measure left = measure(renderSeconds(_device, 0.2));
    EXPECT_GT(left.rmsLeft, 0.1);
    EXPECT_LT(left.rmsRight, 0.02);
    _engine->stopAllSounds();
    play(0, 1.0f, 1.0f);
    audiotest::Measure right = measure(renderSeconds(_device, 0.2));
    EXPECT_LT(right.rmsLeft, 0.02);
    EXPECT_GT(right.rmsRight, 0.1);
}

TEST_F(CDSoundEngineTest, LoopingPauseResumeAndStop)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    // Once: silent after its half second.
    ALuint once = play(0);
    // 0.55 s runs just past the end of the half-second clip.
    renderSeconds(_device, 0.55);
    EXPECT_LT(measure(renderSeconds(_device, 0.2)).rmsLeft, 0.001);

    // Looping: still sounding after three times its length.
    ALuint looped = play(0, 1.0f, 0.0f, 1.0f, true);
    // Had the loop reused the first source, the two ids would be equal and the checks below would
    // say nothing about a separate source.
    ASSERT_NE(looped, once);
    // 1.4 s plus the 0.2 s measured makes 1.6 s, more than three lengths of the clip.
    renderSeconds(_device, 1.4);
    EXPECT_NEAR(measure(renderSeconds(_device, 0.2)).hz, 440.0, 2.0);

    _engine->pauseSound(looped);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    _engine->resumeSound(looped);
    EXPECT_NEAR(measure(renderSeconds(_device, 0.2)).hz, 440.0, 2.0);

    _engine->stopSound(looped);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    // Only a paused source resumes.
    _engine->resumeSound(looped);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);

    // Pause and resume all.
    play(0, 1.0f, 0.0f, 1.0f, true);
    _engine->pauseAllSounds();
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    _engine->resumeAllSounds();
    EXPECT_GT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.1);
}

TEST_F(CDSoundEngineTest, SourceGroupsHandOutSourcesRoundRobin)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    std::vector<ALuint> sources;
    // Nothing is rendered in this test, so all these sounds still count as playing when the next
    // plays ask for a source.
    for (int i = 0; i < 32; ++i)
        sources.push_back(play(0, 1.0f, 0.0f, 0.01f));
    // A set drops duplicates: 32 distinct ids mean that no source was handed out twice.
    EXPECT_EQ(std::set<ALuint>(sources.begin(), sources.end()).size(), 32u);
    // Interruptible: the 33rd play cuts the oldest.
    EXPECT_EQ(play(0, 1.0f, 0.0f, 0.01f), sources[0]);

    // Non-interruptible: refused while all 32 play.
    _engine->setSourceGroupNonInterruptible(0, true);
    EXPECT_EQ(play(0), engine::CD_SOURCE_UNAVAILABLE);
    // With one source freed, the group can only answer with that one.
    _engine->stopSound(sources[5]);
    EXPECT_EQ(play(0), sources[5]);
    // The 70 plays below are more than the sources available, so they depend on cutting older
    // sounds again.
    _engine->setSourceGroupNonInterruptible(0, false);

    // A source locked by a handle is never picked.
    _engine->stopAllSounds();
    engine::CDSoundSource* handle = _engine->soundSourceForSound(0, 0);
    ASSERT_NE(handle, nullptr);
    // 70 plays go round the 32 sources more than twice, so the locked one would have come up if it
    // were not skipped.
    for (int i = 0; i < 70; ++i)
        EXPECT_NE(play(0, 1.0f, 0.0f, 0.01f), handle->sourceId());

    // Groups of 1 and 31: with its one source locked, group 0 has nothing to give.
    _engine->defineSourceGroups(std::vector<int>{1, 31}.data(), 2);
    EXPECT_EQ(_engine->sourceGroupTotal(), 2u);
    engine::CDSoundSource* only = _engine->soundSourceForSound(0, 0);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(play(0, 1.0f, 0.0f, 1.0f, false, 0), engine::CD_SOURCE_UNAVAILABLE);
    // A handle needs an unlocked source too; with none left the result is null.
    EXPECT_EQ(_engine->soundSourceForSound(0, 0), nullptr);
    EXPECT_LT(play(0, 1.0f, 0.0f, 1.0f, false, 1), engine::CD_PLAY_REFUSED);
    // Two groups have the indices 0 and 1, so group 2 does not exist and yields no source.
    EXPECT_EQ(play(0, 1.0f, 0.0f, 1.0f, false, 2), engine::CD_SOURCE_UNAVAILABLE);

    // Sizes given as values: entries that are not numbers count as 0.
    engine::ValueVector definitions{engine::Value(4), engine::Value("x"), engine::Value(2.0)};
    _engine->defineSourceGroups(definitions);
    EXPECT_EQ(_engine->sourceGroupTotal(), 3u);
    EXPECT_EQ(play(0, 1.0f, 0.0f, 1.0f, false, 1), engine::CD_SOURCE_UNAVAILABLE);
    EXPECT_LT(play(0, 1.0f, 0.0f, 1.0f, false, 2), engine::CD_PLAY_REFUSED);
}

TEST_F(CDSoundEngineTest, SilencedGroupsRefuseAndStop)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    // Looped, so the silence measured next comes from silencing the group and not from the end of
    // the clip.
    play(0, 1.0f, 0.0f, 1.0f, true);
    // "Enabled" true silences the group.
    _engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(_engine->sourceGroupEnabled(0));
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    EXPECT_EQ(play(0), engine::CD_PLAY_REFUSED);
    _engine->setSourceGroupEnabled(0, false);
    EXPECT_LT(play(0), engine::CD_PLAY_REFUSED);

    // A disabled engine stops everything and refuses plays.
    _engine->setEnabled(false);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    EXPECT_EQ(play(0), engine::CD_PLAY_REFUSED);
    // On the engine the flag has its plain sense: true lets sounds play, the reverse of the group
    // flag above.
    _engine->setEnabled(true);
    EXPECT_LT(play(0), engine::CD_PLAY_REFUSED);
}

TEST_F(CDSoundEngineTest, TheBufferTableGrowsInStepsOfSixteen)
{
    // One second of silence: 44100 frames of two 16-bit samples are 88200 values, or 176400 bytes.
    std::vector<int16_t> pcm(4 * 44100 / 2, 0);
    ASSERT_TRUE(_engine->loadBufferFromData(80, pcm.data(), AL_FORMAT_STEREO16, 4 * 44100, 44100));
    // The table grows to the next multiple of 16 that holds the id: 80 needs 96 slots, and 96,
    // being one past the last index, needs 112.
    EXPECT_EQ(_engine->bufferTotal(), 96);
    ASSERT_TRUE(_engine->loadBufferFromData(96, pcm.data(), AL_FORMAT_STEREO16, 4 * 44100, 44100));
    EXPECT_EQ(_engine->bufferTotal(), 112);
    EXPECT_FALSE(_engine->loadBufferFromData(-1, pcm.data(), AL_FORMAT_STEREO16, 4 * 44100, 44100));
    EXPECT_FALSE(_engine->loadBufferFromData(3, nullptr, AL_FORMAT_STEREO16, 4 * 44100, 44100));
    // Neither rejected load left anything behind: slot 3 is inside the table but still empty.
    EXPECT_FALSE(_engine->validateBufferId(3));

    EXPECT_FLOAT_EQ(_engine->bufferDurationInSeconds(80), 1.0f);
    EXPECT_EQ(_engine->bufferSizeInBytes(80), 4 * 44100);
    EXPECT_EQ(_engine->bufferFrequencyInHertz(80), 44100);
    // An empty slot (81) and an id beyond the table (200) both answer -1.
    EXPECT_FLOAT_EQ(_engine->bufferDurationInSeconds(81), -1.0f);
    EXPECT_EQ(_engine->bufferSizeInBytes(81), -1);
    EXPECT_EQ(_engine->bufferFrequencyInHertz(200), -1);
}

TEST_F(CDSoundEngineTest, LoadingOverASoundStopsItAndReplacesIt)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    // Looped, so that only the load over its slot can silence it.
    play(0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_NEAR(measure(renderSeconds(_device, 0.1)).hz, 440.0, 2.0);
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440_stereo.wav")));
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    // A quarter of a second: 11025 frames of two channels with two bytes each.
    EXPECT_EQ(_engine->bufferSizeInBytes(0), 11025 * 4);
    EXPECT_TRUE(_engine->unloadBuffer(0));
    EXPECT_FALSE(_engine->validateBufferId(0));
    EXPECT_EQ(play(0), engine::CD_PLAY_REFUSED);
    EXPECT_FALSE(_engine->unloadBuffer(500));
}

TEST_F(CDSoundEngineTest, TheExtensionPicksTheReader)
{
    test::TempDir dir;
    // Writes a fixture's bytes under another name, so the extension changes while the content
    // stays the same.
    auto copy = [&](const char* from, const char* to) {
        return dir.write(to, test::readFile(fixture(from)));
    };
    struct Case {
        const char* from;
        const char* as;
        bool loads;
        int bytes;
    };
    // Pairs of rows share their bytes and differ only in name: the 24-bit file fails as deep.wav
    // and loads as deep.caf. Byte counts are those of the decoded sound, so 11025 mono frames
    // become 22050 bytes. IMA4 comes in packets of 64 frames, which is why its length is 22080
    // (345 packets) and not 22050.
    const Case cases[] = {
        // The plain reader: 8- or 16-bit little-endian PCM only.
        {"sine440.wav", "upper.WAV", true, 22050 * 2},
        {"sine440.wav", "noextension", true, 22050 * 2},
        {"sine440_u8.wav", "eight.wav", true, 5512},
        {"sine440_24bit.wav", "deep.wav", false, 0},
        {"sine440_24bit.wav", "DEEP.WAV", false, 0},
        {"sine440.aiff", "bigendian", false, 0},
        {"sine440.ogg", "vorbis.wav", false, 0},
        {"sine440_float.wav", "float.wav", false, 0},
        // The converting reader: anything decodable, as 16-bit.
        {"sine440_24bit.wav", "deep.caf", true, 11025 * 2},
        {"sine440.aiff", "tone.aiff", true, 11025 * 2},
        {"sine440.caf", "tone.caf", true, 11025 * 2},
        {"sine440_ima4.caf", "ima4.caf", true, 22080 * 2},
        {"sine440.flac", "tone.flac", true, 22050 * 2},
        {"sine440.ogg", "tone.ogg", true, 22050 * 2},
        {"sine440_float.wav", "float.caf", true, 22050 * 2},
        {"sine440.m4a", "tone.m4a", true, 22050 * 2},
        {"sine440.m4a", "aac.wav", false, 0},
        {"truncated_xing.mp3", "cut.mp3", true, 6959 * 2},
        {"three_channels.wav", "three.caf", false, 0},
    };
    // Advances for failed cases too, so each id equals its row's index; the duration check after
    // the loop relies on id 2 being eight.wav.
    int soundId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.as);
        test::LogCapture capture;
        EXPECT_EQ(_engine->loadBuffer(soundId, copy(c.from, c.as)), c.loads);
        // A failed load logs exactly one line and a successful one logs nothing.
        EXPECT_EQ(capture.lineCount(), c.loads ? 0 : 1);
        if (c.loads) {
            EXPECT_EQ(_engine->bufferSizeInBytes(soundId), c.bytes);
            // Leaves only the newly loaded sound to be measured.
            _engine->stopAllSounds();
            play(soundId);
            EXPECT_NEAR(measure(renderSeconds(_device, 0.2)).hz, 440.0, 2.0);
        }
        ++soundId;
    }
    // Eight bits mono: one byte per frame, so the duration is the byte count over the rate.
    EXPECT_NEAR(_engine->bufferDurationInSeconds(2), 5512.0f / 22050.0f, 1e-4);
    // An MP3 decodes to its real length, not to the estimate in its header.
    ASSERT_TRUE(_engine->loadBuffer(soundId, copy("sine440.mp3", "tone.mp3")));
    EXPECT_NEAR(_engine->bufferDurationInSeconds(soundId), 0.55, 0.03);
}

TEST_F(CDSoundEngineTest, MasterGainAndMute)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    play(0, 1.0f, 0.0f, 1.0f, true);
    double full = measure(renderSeconds(_device, 0.1)).rmsLeft;
    // OpenAL glides to a new gain over its first mixing block; measure after it.
    auto settled = [this] {
        audiotest::settle(_device);
        return measure(renderSeconds(_device, 0.1)).rmsLeft;
    };

    _engine->setMasterGain(0.8f);
    _engine->setMute(true);
    // While muted the getter still gives the gain that was set, not the silence being heard.
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.8f);
    EXPECT_LT(settled(), 0.001);
    // A gain set during mute is only remembered; it is heard once the mute ends.
    _engine->setMasterGain(0.3f);
    EXPECT_LT(settled(), 0.001);
    _engine->setMute(false);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.3f);
    EXPECT_NEAR(settled() / full, 0.3, 0.02);

    _engine->setMute(true);
    // A second mute must not take the silent state for the gain to restore, or unmuting would
    // bring back 0 instead of 0.3.
    _engine->setMute(true);
    _engine->setMute(false);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.3f);
    EXPECT_NEAR(settled() / full, 0.3, 0.02);
}

TEST_F(CDSoundEngineTest, AsynchronousLoadsEndWithProgressOneAndANotice)
{
    // Atomic, so the count holds whichever thread delivers the notice while this one polls it.
    std::atomic<int> notices{0};
    int observer = engine::AudioNotificationCenter::getInstance()->addObserver(
        engine::kCDN_AsynchLoadComplete, [&notices] { ++notices; });
    // Waits for a running total, not for a new notice: the first load waits for 1 and the second
    // for 2.
    auto waitFor = [&notices](int count) {
        return test::waitUntil([&] { return notices.load() >= count; },
                               std::to_string(count) + " notices of a finished load", {},
                               [&] { return std::to_string(notices.load()) + " came"; });
    };

    // An empty request list still completes, with its own notice and a progress of 1.
    _engine->loadBuffersAsynchronously(engine::Vector<engine::CDBufferLoadRequest*>());
    ASSERT_TRUE(waitFor(1));
    EXPECT_FLOAT_EQ(_engine->asynchLoadProgress(), 1.0f);

    engine::Vector<engine::CDBufferLoadRequest*> requests;
    requests.pushBack(engine::CDBufferLoadRequest::create(3, fixture("sine440.wav")));
    // Id 70 lies beyond the initial 64 slots, so the table has to grow to 80 during the
    // asynchronous load.
    requests.pushBack(engine::CDBufferLoadRequest::create(70, fixture("sine440.ogg")));
    requests.pushBack(engine::CDBufferLoadRequest::create(4, fixture("corrupt.wav")));
    {
        // Captures before the load starts, since the loader may log at any moment until its notice
        // arrives.
        test::LogCapture capture;
        _engine->loadBuffersAsynchronously(requests);
        // The main thread keeps playing while the loader works.
        ASSERT_TRUE(waitFor(2));
        // The one line belongs to the corrupt file; its failure neither stops the other requests
        // nor holds back the notice.
        EXPECT_EQ(capture.lineCount(), 1);
    }
    EXPECT_FLOAT_EQ(_engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(_engine->validateBufferId(3));
    EXPECT_TRUE(_engine->validateBufferId(70));
    EXPECT_FALSE(_engine->validateBufferId(4));
    EXPECT_EQ(_engine->bufferTotal(), 80);
    play(70);
    EXPECT_NEAR(measure(renderSeconds(_device, 0.2)).hz, 440.0, 2.0);
    engine::AudioNotificationCenter::getInstance()->removeObserver(observer);
}

TEST_F(CDSoundEngineTest, DamagedFilesFailWithOneLineWhileOthersPlay)
{
    ASSERT_TRUE(_engine->loadBuffer(0, fixture("sine440.wav")));
    // This loop in slot 0 keeps sounding through all the failures and is measured after each of
    // them.
    play(0, 1.0f, 0.0f, 1.0f, true);
    const char* bad[] = {"truncated.wav", "truncated.ogg",  "truncated.flac",  "corrupt.wav",
                         "corrupt.ogg",   "corrupt.mp3",    "corrupt.flac",    "overclaim.wav",
                         "not_audio.wav", "empty.ogg",      "missing.wav",     "three_channels.wav",
                         "truncated.m4a", "video_only.mp4", "damaged_xing.mp3"};
    int soundId = 1;
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        test::LogCapture capture;
        EXPECT_FALSE(_engine->loadBuffer(soundId, fixture(name)));
        std::string text = capture.take();
        // Counts line breaks in the captured text, so a decoder that logged lines of its own would
        // fail the check.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(name), std::string::npos) << text;
        // A failed load leaves its id unplayable, so the tone measured next can only be the loop
        // in slot 0.
        EXPECT_EQ(play(soundId), engine::CD_PLAY_REFUSED);
        // 0.05 s holds only 22 cycles of the tone, so the tolerance is wider than for the longer
        // renders.
        EXPECT_NEAR(measure(renderSeconds(_device, 0.05)).hz, 440.0, 3.0);
        ++soundId;
    }
}

TEST_F(CDSoundEngineTest, WithoutASoundDeviceNothingPlaysAndNothingBreaks)
{
    // The fixture's engine already has its device by now, so only the engine created below goes
    // without one.
    audiotest::Loopback::setNoDevice(true);
    auto* silent = new CDSoundEngine();
    {
        // The capture covers init alone: the missing device is reported once, there.
        test::LogCapture capture;
        silent->init();
        EXPECT_EQ(capture.lineCount(), 1);
    }
    EXPECT_FALSE(silent->functioning());
    EXPECT_FALSE(silent->loadBuffer(0, fixture("sine440.wav")));
    EXPECT_EQ(silent->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), engine::CD_PLAY_REFUSED);
    EXPECT_EQ(silent->soundSourceForSound(0, 0), nullptr);
    // These calls return nothing to check; they only have to get through without a device, as does
    // the release.
    silent->stopAllSounds();
    silent->setMute(true);
    silent->setMasterGain(0.5f);
    silent->release();
}

} // namespace
