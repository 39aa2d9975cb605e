// The simple audio engine end to end: the facade over the platform singleton, the buffer
// manager's sound ids, music on the streamed player (play, pause, resume, rewind, stop, looping,
// switching tracks, completion), the manager's modes, mute and enable, interruptions and the
// application cycle, all measured on the loopback devices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "AudioTestSupport.h"
#include "TestSupport.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "audio/linux/AudioNotificationCenter.h"
#include "audio/linux/AudioOutput.h"
#include "audio/linux/AudioSession.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/linux/PlatformApplication.h"

namespace {

using audiotest::fixture;
using audiotest::measure;
using audiotest::renderSeconds;
using engine::CDAudioManager;
using Facade = engine::simpleaudio::SimpleAudioEngine;

// The audio objects these tests drive are process-wide singletons, so the fixture holds no state
// of its own. Each test gets the facade when it is ready for it, often after setting a mode or a
// session flag that the start must see.
class SimpleAudioEngineTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The facade goes first, so that the mode set next is what a later start uses and the
        // session is destroyed after the engine that ran on it.
        Facade::end();
        CDAudioManager::configure(engine::CD_MODE_MUSIC_UNLESS_OTHER_AUDIO);
        engine::AudioSession::destroyInstance();
        // The switch is static and would outlive the one test that sets it, leaving every later
        // test without a device to measure.
        audiotest::Loopback::setNoDevice(false);
    }

    // Effects and music render to separate devices, told apart by owner, so a test can measure one
    // while the other is sounding.
    static ALCdevice* effects() { return audiotest::Loopback::device(engine::AudioOutput::OWNER_EFFECTS); }
    static ALCdevice* music() { return audiotest::Loopback::device(engine::AudioOutput::OWNER_MUSIC); }
    static CDAudioManager* manager() { return engine::SimpleAudioEngine::audioManager(); }

    // Renders the music device a quarter second (one player buffer) at a time, letting the
    // player refill between steps.
    static std::vector<float> renderMusic(double seconds)
    {
        // The player is looked up afresh for each render and may be null when no music is loaded.
        // The predicate then reports nothing to wait for; otherwise it holds rendering back until
        // the player has no processed buffer left to refill. With steps of 0.25, a render of 0.5
        // seconds takes two steps.
        engine::AudioFilePlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
        return audiotest::renderStreaming(
            music(), seconds, [player] { return !player || !player->hasProcessedBuffers(); }, 0.25);
    }

    static int soundIdOf(const std::string& path)
    {
        // With false this is a pure lookup: for a path that is not loaded it gives CD_BUFFER_NONE
        // and loads nothing, which the sound id test relies on after an unload.
        return engine::SimpleAudioEngine::bufferManager()->bufferForFile(path, false);
    }
};

TEST_F(SimpleAudioEngineTest, EffectsPlayThroughTheFacade)
{
    Facade* audio = Facade::getInstance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(Facade::getInstance(), audio);
    // The effect loops, so the silences measured below come from the pause or stop under test and
    // not from the file running out. The gain of 0.5 leaves room for the short forms to be twice
    // as loud.
    unsigned int effect = audio->playEffect(fixture("sine440.wav").c_str(), true, 1.0f, 0.0f, 0.5f);
    // Handles of playing effects compare below CD_PLAY_REFUSED. This is an assertion because every
    // later step needs a valid handle.
    ASSERT_LT(effect, engine::CD_PLAY_REFUSED);
    audiotest::Measure tone = measure(renderSeconds(effects(), 0.25));
    EXPECT_NEAR(tone.hz, 440.0, 2.0);

    audio->pauseEffect(effect);
    EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);
    audio->resumeEffect(effect);
    // The level must return to what it was before the pause, so resuming may not reset the gain.
    EXPECT_NEAR(measure(renderSeconds(effects(), 0.1)).rmsLeft, tone.rmsLeft, 0.01);
    audio->pauseAllEffects();
    EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);
    audio->resumeAllEffects();
    EXPECT_GT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.05);
    audio->stopEffect(effect);
    EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);

    // The short forms play at pitch 1, pan 0 and gain 1: the 440 Hz tone, centred, twice as loud
    // as at the gain of 0.5 above.
    const std::string sine = fixture("sine440.wav");
    const std::function<unsigned int()> shortForms[] = {
        [&] { return audio->playEffect(sine.c_str(), true); },
        [&] { return engine::SimpleAudioEngine::sharedEngine()->playEffect(sine, true); },
    };
    for (const auto& play : shortForms) {
        // The pointer difference is the index of the form, 0 for the facade and 1 for the platform
        // engine, and names it in a failure.
        SCOPED_TRACE(&play - shortForms);
        ASSERT_LT(play(), engine::CD_PLAY_REFUSED);
        audiotest::Measure plain = measure(renderSeconds(effects(), 0.2));
        EXPECT_NEAR(plain.hz, 440.0, 2.0);
        // A gain of 1.0 against the earlier 0.5 gives a ratio of 2.0.
        EXPECT_NEAR(plain.rmsLeft / tone.rmsLeft, 2.0, 0.1);
        EXPECT_NEAR(plain.rmsRight / plain.rmsLeft, 1.0, 0.05);
        // Without this stop the first form's looping tone would add to the second's and spoil its
        // ratio.
        audio->stopAllEffects();
        EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);
    }
}

TEST_F(SimpleAudioEngineTest, VolumesAreClamped)
{
    Facade* audio = Facade::getInstance();
    // Both start at full volume.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    // NaN compares false with everything, so it can slip through a clamp made of plain
    // comparisons. It has a case of its own, and full volume is the expected result.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float given, stored;
    };
    // The cases cover above the range, below it, not a number and inside it: 1.5 is stored as 1,
    // -0.2 as 0, NaN as 1, and 0.4 unchanged.
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{nan, 1.0f}, Case{0.4f, 0.4f}}) {
        SCOPED_TRACE(c.given);
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.stored);
        audio->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.stored);
    }
    // The effects volume is the master gain: it scales what every effect renders.
    audio->setEffectsVolume(1.0f);
    audio->playEffect(fixture("sine440.wav").c_str(), true);
    // The loop left the volume at 0.4, so it was set back to 1 before this reference level is
    // taken.
    double full = measure(renderSeconds(effects(), 0.1)).rmsLeft;
    audio->setEffectsVolume(0.25f);
    // Samples rendered across the gain change would mix both levels in one mean, so the device
    // settles before it is measured.
    audiotest::settle(effects());
    EXPECT_NEAR(measure(renderSeconds(effects(), 0.1)).rmsLeft / full, 0.25, 0.02);
}

TEST_F(SimpleAudioEngineTest, SoundIdsFollowPathsAndAreReused)
{
    Facade* audio = Facade::getInstance();
    const std::string tone = fixture("sine440.wav");
    const std::string other = fixture("sine440.ogg");
    audio->preloadEffect(tone.c_str());
    audio->preloadEffect(tone.c_str());
    // Two preloads of one path take one id. The next file getting 1 rather than 2 confirms it.
    EXPECT_EQ(soundIdOf(tone), 0);
    audio->preloadEffect(other.c_str());
    EXPECT_EQ(soundIdOf(other), 1);
    audio->unloadEffect(tone.c_str());
    EXPECT_EQ(soundIdOf(tone), engine::CD_BUFFER_NONE);
    const std::string third = fixture("sine440.flac");
    audio->preloadEffect(third.c_str());
    // The id freed by the unload is handed out again before a new one, while 1 still belongs to
    // the other file.
    EXPECT_EQ(soundIdOf(third), 0);

    // A relative name and the full path it resolves to share an id; another spelling of the
    // same file is another key.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths belong to a singleton that TearDown does not reset, so they are saved here
    // and put back below.
    std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(fixture(""), true);
    audio->preloadEffect("sine440.flac");
    EXPECT_EQ(soundIdOf(third), 0);
    const std::string respelled = fixture("./sine440.flac");
    audio->preloadEffect(respelled.c_str());
    // Ids 0 and 1 are both taken, so the new key gets 2 although it names a file that is already
    // loaded.
    EXPECT_EQ(soundIdOf(respelled), 2);
    files->setSearchPaths(searchPaths);

    // A missing file is refused; its id is harmless to use.
    {
        test::LogCapture capture;
        unsigned int refused = audio->playEffect(fixture("missing.wav").c_str());
        EXPECT_EQ(refused, engine::CD_PLAY_REFUSED);
        EXPECT_EQ(capture.lineCount(), 1);
        audio->pauseEffect(refused);
        audio->resumeEffect(refused);
        audio->stopEffect(refused);
    }

    // After end everything starts again from scratch, ids from 0.
    Facade::end();
    // The facade is fetched again because the pointer from before the end must not be used any
    // more.
    audio = Facade::getInstance();
    audio->playEffect(other.c_str());
    // This path had id 1 before the end, so 0 shows that the numbering restarted.
    EXPECT_EQ(soundIdOf(other), 0);
    EXPECT_NEAR(measure(renderSeconds(effects(), 0.2)).hz, 440.0, 2.0);
}

TEST_F(SimpleAudioEngineTest, MusicPlaysPausesResumesRewindsAndStops)
{
    Facade* audio = Facade::getInstance();
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    audio->playBackgroundMusic(fixture("music660.ogg").c_str());
    ASSERT_NE(music(), nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NEAR(measure(renderMusic(0.5)).hz, 660.0, 3.0);

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A paused player is not expected to refill anything, so the plain render is enough here.
    EXPECT_LT(measure(renderSeconds(music(), 0.2)).rmsLeft, 0.001);
    engine::AudioFilePlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // Two quarter-second steps were played before the pause. The 0.2 seconds of silence rendered
    // since must not move the position.
    EXPECT_NEAR(player->getCurrentTime(), 0.5, 0.02);

    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NEAR(measure(renderMusic(0.5)).hz, 660.0, 3.0);
    // The resumed half second adds to the first: 0.5 + 0.5 = 1.0, so resuming neither rewinds nor
    // skips.
    EXPECT_NEAR(player->getCurrentTime(), 1.0, 0.02);

    audio->rewindBackgroundMusic();
    EXPECT_NEAR(player->getCurrentTime(), 0.0, 0.02);
    EXPECT_NEAR(measure(renderMusic(0.25)).hz, 660.0, 3.0);

    // A stop is final until the next play, whatever its flag says.
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    // A resume undoes a pause but must not undo a stop.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(measure(renderSeconds(music(), 0.2)).rmsLeft, 0.001);
    // The player object survives the stop, so the pointer taken above stays usable for the checks
    // below.
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), player);

    // Played once: silent after its two seconds, and no longer playing.
    audio->playBackgroundMusic(fixture("music660.ogg").c_str());
    EXPECT_NEAR(player->getCurrentTime(), 0.0, 0.02);
    // Nine steps of 0.25 seconds run past the end of the two-second file.
    renderMusic(2.25);
    EXPECT_LT(measure(renderSeconds(music(), 0.2)).rmsLeft, 0.001);
    // Rendering alone is not relied on to clear the playing state, so the test runs ticks until it
    // changes.
    EXPECT_TRUE(
        audiotest::tickUntil([audio] { return !audio->isBackgroundMusicPlaying(); }, "the music to stop"));
}

TEST_F(SimpleAudioEngineTest, MusicLoopsAndSwitchesTracks)
{
    Facade* audio = Facade::getInstance();
    audio->playBackgroundMusic(fixture("music660.ogg").c_str(), true);
    // Three seconds leave a full second beyond the end of the file in which the loop can be heard.
    std::vector<float> rendered = renderMusic(3.0);
    // Past the end of the two-second file it goes on from the start.
    EXPECT_NEAR(measure(rendered, 48000 * 2 + 4800).hz, 660.0, 3.0);
    // The measurement starts at frame 96000 + 4800 = 100800, which is 2.1 seconds at 48000 frames
    // a second, just past the seam. The level is checked along with the pitch, so a faint remnant
    // of the tone does not pass for a loop.
    EXPECT_GT(measure(rendered, 48000 * 2 + 4800).rmsLeft, 0.2);

    // The looping track is not stopped first: playing another file must replace it. The
    // measurement below skips 2400 frames, or 50 ms, so that the switch itself does not count.
    audio->playBackgroundMusic(fixture("music330.mp3").c_str());
    EXPECT_NEAR(measure(renderMusic(0.5), 2400).hz, 330.0, 3.0);

    // The platform's one-argument play loops for ever.
    engine::SimpleAudioEngine::sharedEngine()->playBackgroundMusic(fixture("music660.ogg"));
    EXPECT_EQ(manager()->backgroundMusic()->numberOfLoops(), -1);
    rendered = renderMusic(2.5);
    // Measuring from frame 98400, or 2.05 seconds, hears only the second pass.
    EXPECT_NEAR(measure(rendered, 48000 * 2 + 2400).hz, 660.0, 3.0);
}

TEST_F(SimpleAudioEngineTest, TracksShorterThanTheQueueLoopToo)
{
    // The player queues a second of sound ahead; these tracks end inside that second, before
    // the loop flag arrives after the load.
    struct Case {
        const char* file;
        double seconds;
    };
    // Measured in quarter-second buffers, the first track ends inside the first buffer, the second
    // at the edge after two and the third after three, so the seam falls in different places in
    // the queue.
    const Case cases[] = {
        {"loop880_200ms.ogg", 0.2}, {"loop880_500ms.ogg", 0.5}, {"loop880_750ms.ogg", 0.75}};
    Facade* audio = Facade::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        audio->playBackgroundMusic(fixture(c.file).c_str(), true);
        const int passes = 4;
        // For the 0.2 second track this renders 4 * 0.2 + 0.25 = 1.05 seconds, which covers all
        // four passes with a quarter second to spare.
        std::vector<float> rendered = renderMusic(passes * c.seconds + 0.25);
        // The middle half of every pass after the first is the tone.
        for (int pass = 1; pass < passes; ++pass) {
            // For the 0.2 second track, pass 1 covers frames 9600 to 19200. The window starts at
            // 1.25 * 0.2 * 48000 = 12000 and is 4800 frames long, so it keeps a quarter of the
            // pass away from either seam.
            const auto first = static_cast<size_t>((pass + 0.25) * c.seconds * 48000);
            const auto count = static_cast<size_t>(0.5 * c.seconds * 48000);
            const audiotest::Measure heard = measure(rendered, first, count);
            EXPECT_NEAR(heard.hz, 880.0, 5.0) << "pass " << pass + 1;
            EXPECT_GT(heard.rmsLeft, 0.2) << "pass " << pass + 1;
        }
        // A completion noticed late would arrive during these ticks and end the music, so the
        // playing state is checked after them.
        for (int i = 0; i < 5; ++i)
            audiotest::tick();
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->stopBackgroundMusic();
    }
}

TEST_F(SimpleAudioEngineTest, MusicThatReportsPlayingIsHeard)
{
    // Encodings the effects' plain reader refuses or that libsndfile does not read: music
    // plays them as loud as the same tone in 16-bit PCM, and is never reported playing while it
    // renders silence.
    Facade* audio = Facade::getInstance();
    // Zero means that nothing has been measured yet. The 16-bit file must stay first in the list,
    // because its level becomes the reference for the others.
    double reference = 0.0;
    for (const char* file : {"sine440.wav", "sine440_float.wav", "sine440_double.wav", "sine440.m4a"}) {
        SCOPED_TRACE(file);
        audio->playBackgroundMusic(fixture(file).c_str());
        ASSERT_TRUE(audio->isBackgroundMusicPlaying());
        const audiotest::Measure heard = measure(renderMusic(0.25), 2400);
        EXPECT_NEAR(heard.hz, 440.0, 3.0);
        if (reference == 0.0)
            reference = heard.rmsLeft;
        // The first file is compared with itself below, which silence would also pass, so an
        // absolute floor is needed as well.
        EXPECT_GT(heard.rmsLeft, 0.1);
        EXPECT_NEAR(heard.rmsLeft, reference, 0.01);
        audio->stopBackgroundMusic();
    }
}

TEST_F(SimpleAudioEngineTest, ACutMp3PlaysWhatIsLeftAsAnEffectAndAsMusic)
{
    Facade* audio = Facade::getInstance();
    const std::string cut = fixture("truncated_xing.mp3");
    EXPECT_LT(audio->playEffect(cut.c_str()), engine::CD_PLAY_REFUSED);
    audiotest::Measure effect = measure(renderSeconds(effects(), 0.1));
    EXPECT_NEAR(effect.hz, 440.0, 2.0);
    EXPECT_GT(effect.rmsLeft, 0.1);

    audio->playBackgroundMusic(cut.c_str());
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    // From here the local variable hides the fixture's music() device getter in this test;
    // renderMusic still uses the getter.
    audiotest::Measure music = measure(renderMusic(0.1));
    EXPECT_NEAR(music.hz, 440.0, 3.0);
    // The same bytes go through the effect path and the music path and must come out equally loud.
    EXPECT_NEAR(music.rmsLeft, effect.rmsLeft, 0.02);
}

TEST_F(SimpleAudioEngineTest, PlayingTheLoadedFileAgainRestartsIt)
{
    Facade* audio = Facade::getInstance();
    audio->playBackgroundMusic(fixture("music660.ogg").c_str());
    renderMusic(0.75);
    engine::AudioFilePlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    EXPECT_NEAR(player->getCurrentTime(), 0.75, 0.02);
    // This is a preload and not a play: for the file that is already loaded and playing it goes
    // back to the start and the music keeps sounding.
    audio->preloadBackgroundMusic(fixture("music660.ogg").c_str());
    EXPECT_NEAR(player->getCurrentTime(), 0.0, 0.02);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, CompletionListenerHearsTheEndOnce)
{
    // The listener derives from Ref so that it can be the target of a callfunc_selector callback.
    struct Listener : public engine::Ref {
        int calls = 0;
        void finished() { ++calls; }
    };
    auto* listener = new Listener();
    Facade::getInstance()->playBackgroundMusic(fixture("music660.ogg").c_str());
    manager()->setBackgroundMusicCompletionListener(listener, callfunc_selector(Listener::finished));
    renderMusic(2.25);
    EXPECT_TRUE(audiotest::tickUntil([listener] { return listener->calls > 0; }, "the completion listener"));
    // A second call would come on a later tick, so ten more run before the count is checked.
    for (int i = 0; i < 10; ++i)
        audiotest::tick();
    EXPECT_EQ(listener->calls, 1);
    listener->release();
}

TEST_F(SimpleAudioEngineTest, ModesDecideWhetherMusicPlays)
{
    // The configured mode is what the next start uses, so it is set before getInstance. A running
    // manager is changed with setMode instead, as further down.
    CDAudioManager::configure(engine::CD_MODE_EFFECTS_ONLY);
    Facade* audio = Facade::getInstance();
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    EXPECT_EQ(engine::AudioSession::getInstance()->getCategory(), engine::AudioSession::CATEGORY_AMBIENT);
    EXPECT_EQ(manager()->backgroundMusic()->state(), engine::CD_LAS_EMPTY);
    audio->playBackgroundMusic(fixture("music660.ogg").c_str());
    // In this mode a play still loads the file, taking the state from empty to loaded, but does
    // not start it.
    EXPECT_EQ(manager()->backgroundMusic()->state(), engine::CD_LAS_LOADED);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    Facade::end();

    // "Music unless other audio": another application's sound keeps music off until the mode is
    // set again without it.
    CDAudioManager::configure(engine::CD_MODE_MUSIC_UNLESS_OTHER_AUDIO);
    // The flag is set before the facade starts, so the manager's first decision about music
    // already sees it.
    engine::AudioSession::getInstance()->setOtherAudioPlaying(true);
    audio = Facade::getInstance();
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    EXPECT_EQ(manager()->audioSessionCategory(), engine::AudioSession::CATEGORY_AMBIENT);
    audio->playBackgroundMusic(fixture("music660.ogg").c_str());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    engine::AudioSession::getInstance()->setOtherAudioPlaying(false);
    // The mode has the same value as before on purpose: setting it must look at the session again
    // and not return early because nothing changed.
    manager()->setMode(engine::CD_MODE_MUSIC_UNLESS_OTHER_AUDIO);
    EXPECT_EQ(engine::AudioSession::getInstance()->getCategory(),
              engine::AudioSession::CATEGORY_SOLO_AMBIENT);
    audio->playBackgroundMusic(fixture("music660.ogg").c_str());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    struct ModeCase {
        engine::tAudioManagerMode mode;
        const char* category;
        bool music;
    };
    // The row cast from 9 uses no named mode and is expected to behave like effects and music. The
    // effects-only row comes last, so the run also covers a change from music allowed to music
    // refused.
    const ModeCase modes[] = {
        {engine::CD_MODE_EFFECTS_AND_MUSIC, engine::AudioSession::CATEGORY_SOLO_AMBIENT, true},
        {engine::CD_MODE_MEDIA_PLAYBACK, engine::AudioSession::CATEGORY_PLAYBACK, true},
        {engine::CD_MODE_PLAY_AND_RECORD, engine::AudioSession::CATEGORY_PLAY_AND_RECORD, true},
        {static_cast<engine::tAudioManagerMode>(9), engine::AudioSession::CATEGORY_SOLO_AMBIENT, true},
        {engine::CD_MODE_EFFECTS_ONLY, engine::AudioSession::CATEGORY_AMBIENT, false},
    };
    for (const ModeCase& c : modes) {
        manager()->setMode(c.mode);
        EXPECT_EQ(engine::AudioSession::getInstance()->getCategory(), c.category);
        EXPECT_EQ(manager()->willPlayBackgroundMusic(), c.music);
    }
}

TEST_F(SimpleAudioEngineTest, ManagerMuteAndEnableReachEffectsAndMusic)
{
    Facade* audio = Facade::getInstance();
    // Effect and music both loop, so neither can fall silent by itself while mute and enable are
    // tested.
    audio->playEffect(fixture("sine440.wav").c_str(), true);
    audio->playBackgroundMusic(fixture("music660.ogg").c_str(), true);
    double musicFull = measure(renderMusic(0.25)).rmsLeft;
    ASSERT_GT(musicFull, 0.1);

    engine::SimpleAudioEngine::sharedEngine()->setMute(true);
    EXPECT_TRUE(manager()->mute());
    // Muting leaves the reported volume alone; a reading of 0 here would mean that the user's
    // setting had been overwritten.
    EXPECT_FLOAT_EQ(manager()->soundEngine()->masterGain(), 1.0f);
    audiotest::settle(effects());
    EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);
    // One buffer is rendered and thrown away, so that what is measured next was rendered wholly
    // under the mute.
    renderMusic(0.25);
    EXPECT_LT(measure(renderMusic(0.25)).rmsLeft, 0.001);

    // A volume set while muted is remembered and heard on unmute.
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_LT(measure(renderMusic(0.25)).rmsLeft, 0.001);
    engine::SimpleAudioEngine::sharedEngine()->setMute(false);
    renderMusic(0.25);
    // The volume of 0.5 set during the mute, against the full volume of the reference, gives a
    // ratio of 0.5.
    EXPECT_NEAR(measure(renderMusic(0.25)).rmsLeft / musicFull, 0.5, 0.03);
    audiotest::settle(effects());
    EXPECT_GT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.1);

    // Disabling stops the effects and leaves the music paused at its start; enabling again
    // starts nothing.
    engine::SimpleAudioEngine::sharedEngine()->setEnabled(false);
    EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_NEAR(manager()->backgroundMusic()->audioSourcePlayer()->getCurrentTime(), 0.0, 0.01);
    // While the manager is disabled a new play is refused outright, not kept for later.
    EXPECT_EQ(audio->playEffect(fixture("sine440.wav").c_str()), engine::CD_PLAY_REFUSED);
    engine::SimpleAudioEngine::sharedEngine()->setEnabled(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_LT(measure(renderSeconds(effects(), 0.1)).rmsLeft, 0.001);
}

TEST_F(SimpleAudioEngineTest, InterruptionsDetachAndRestoreTheContext)
{
    Facade* audio = Facade::getInstance();
    // The sound is loaded while a context is current, so the play during the interruption has no
    // file left to load and fails for want of a source.
    audio->preloadEffect(fixture("sine440.wav").c_str());
    audio->playBackgroundMusic(fixture("music660.ogg").c_str(), true);
    // The context is remembered to check that the interruption gives back the same one and not a
    // replacement.
    ALCcontext* context = manager()->soundEngine()->openALContext();
    ASSERT_NE(context, nullptr);
    engine::AudioSession* session = engine::AudioSession::getInstance();

    session->beginInterruption();
    EXPECT_TRUE(manager()->isInterrupted());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(session->isActive());
    // The music player pauses for the interruption.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // A play that fails for want of a context tells the manager, which ends the interruption.
    EXPECT_EQ(audio->playEffect(fixture("sine440.wav").c_str()), engine::CD_SOURCE_UNAVAILABLE);
    EXPECT_FALSE(manager()->isInterrupted());
    EXPECT_EQ(alcGetCurrentContext(), context);
    // The play that ended the interruption was itself lost; only this next one is heard.
    EXPECT_LT(audio->playEffect(fixture("sine440.wav").c_str()), engine::CD_PLAY_REFUSED);
    EXPECT_NEAR(measure(renderSeconds(effects(), 0.2)).hz, 440.0, 2.0);
    session->endInterruption();
    // Music comes back when the session's interruption ends.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NEAR(measure(renderMusic(0.5)).hz, 660.0, 3.0);

    // Without an interruption in progress, the notice changes nothing.
    engine::AudioNotificationCenter::getInstance()->postNotification(engine::kCDN_BadAlContext);
    EXPECT_FALSE(manager()->isInterrupted());
    EXPECT_EQ(alcGetCurrentContext(), context);

    // Activation refused three times: the fourth attempt, after three half-second pauses, works.
    session->beginInterruption();
    // The refusals are set up after the interruption begins, so they fall on the activation that
    // ends it.
    session->failActivations(3);
    int attempts = session->getActivationAttempts();
    session->endInterruption();
    // Three refusals and one success make 4. The counter also holds earlier activations, so the
    // difference is compared. The pauses make this test wait about 1.5 seconds.
    EXPECT_EQ(session->getActivationAttempts() - attempts, 4);
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(alcGetCurrentContext(), context);
}

TEST_F(SimpleAudioEngineTest, ResignBehavioursFollowTheApplication)
{
    engine::PlatformApplication* application = engine::PlatformApplication::sharedApplication();
    application->becomeActive();
    Facade* audio = Facade::getInstance();
    audio->playBackgroundMusic(fixture("music660.ogg").c_str(), true);
    // Half a second is played so that the position checked after the suspend differs from a
    // restart at 0.
    renderMusic(0.5);

    // Ignored by default: nothing observes the application.
    application->resignActive();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    application->becomeActive();

    manager()->setResignBehavior(engine::CD_RESIGN_SUSPEND, true);
    application->resignActive();
    EXPECT_EQ(engine::AudioSession::getInstance()->getCategory(), engine::AudioSession::CATEGORY_AMBIENT);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The pause is marked as made by the system, which sets it apart from one the user asked for.
    EXPECT_TRUE(manager()->backgroundMusic()->systemPaused);
    application->becomeActive();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Nothing was rendered since the first half second, so music that continues where it was reads
    // 0.5.
    EXPECT_NEAR(manager()->backgroundMusic()->audioSourcePlayer()->getCurrentTime(), 0.5, 0.02);
    EXPECT_EQ(engine::AudioSession::getInstance()->getCategory(),
              engine::AudioSession::CATEGORY_SOLO_AMBIENT);

    manager()->setResignBehavior(engine::CD_RESIGN_STOP, true);
    application->resignActive();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    application->becomeActive();
    // Unlike a suspend, a stop is not undone when the application becomes active again.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // TearDown does not touch the application singleton, so this test ends and destroys it itself.
    application->terminate();
    engine::PlatformApplication::destroyInstance();
}

TEST_F(SimpleAudioEngineTest, AStartInTheBackgroundReadiesTheManagerByItself)
{
    // The test means nothing if a manager already exists, so it asserts that the previous test
    // left none.
    ASSERT_EQ(CDAudioManager::sharedManagerState(), engine::CD_MANAGER_UNINITIALISED);
    CDAudioManager::initAsynchronously(engine::CD_MODE_EFFECTS_AND_MUSIC);
    // Ready without anyone asking for the manager, in the mode asked for.
    EXPECT_TRUE(
        test::waitUntil([] { return CDAudioManager::sharedManagerState() == engine::CD_MANAGER_READY; },
                        "the manager ready"));
    // The manager is asked for only after its state is ready, so this call cannot be what created
    // it.
    EXPECT_EQ(CDAudioManager::sharedManager()->mode(), engine::CD_MODE_EFFECTS_AND_MUSIC);
    // Ended, it can start again.
    CDAudioManager::end();
    EXPECT_EQ(CDAudioManager::sharedManagerState(), engine::CD_MANAGER_UNINITIALISED);
    CDAudioManager::initAsynchronously(engine::CD_MODE_EFFECTS_ONLY);
    EXPECT_TRUE(
        test::waitUntil([] { return CDAudioManager::sharedManagerState() == engine::CD_MANAGER_READY; },
                        "the manager ready again"));
    // The second start uses another mode, which a manager left over from the first would not show.
    EXPECT_EQ(CDAudioManager::sharedManager()->mode(), engine::CD_MODE_EFFECTS_ONLY);
}

TEST_F(SimpleAudioEngineTest, SecondInstancesAreRefused)
{
    // The answer is not needed; the call makes sure that the manager exists before a second one is
    // attempted.
    Facade::getInstance()->willPlayBackgroundMusic();
    test::LogCapture capture;
    EXPECT_EQ(CDAudioManager::alloc(), nullptr);
    EXPECT_EQ(engine::SimpleAudioEngine::alloc(), nullptr);
    std::string text = capture.take();
    EXPECT_NE(text.find("Attempted to allocate a second instance of a singleton."), std::string::npos);
    // The refused attempts must leave the first manager in working order.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), engine::CD_MANAGER_READY);
}

TEST_F(SimpleAudioEngineTest, WithoutASoundDeviceEverythingIsSilentAndHarmless)
{
    // The device is taken away before the facade exists, so the engine meets its absence from the
    // very start.
    audiotest::Loopback::setNoDevice(true);
    Facade* audio = Facade::getInstance();
    EXPECT_EQ(audio->playEffect(fixture("sine440.wav").c_str()), engine::CD_PLAY_REFUSED);
    audio->preloadEffect(fixture("sine440.wav").c_str());
    audio->playBackgroundMusic(fixture("music660.ogg").c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->rewindBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->setEffectsVolume(0.5f);
    audio->setBackgroundMusicVolume(0.5f);
    audio->stopAllEffects();
    // Neither effects nor music may have got a device by any of the calls above.
    EXPECT_EQ(audiotest::Loopback::openDevices(), 0);
}

} // namespace
