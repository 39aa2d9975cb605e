// Sound-source handles, the interpolator's curves, property modifiers driven over rendered frames
// (a fade ends at its end value exactly when its last frame is rendered) and interrupt groups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestSupport.h"
#include "audio/CDPropertyModifier.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "audio/linux/AudioOutput.h"
#include "foundation/base/AutoreleasePool.h"

namespace {

using audiotest::fixture;
using audiotest::measure;
using audiotest::render;
using audiotest::renderSeconds;

// Plays a 440 Hz clip through the shared engine into a loopback device and compares the rendered
// sound with what the handles and modifiers report. SetUp preloads the clip before it looks up the
// effects device, and TearDown ends the engine, so each fixture test begins with a new one.
// Modifiers are stepped by hand with modify(fraction), which ties a fade to rendered frames
// instead of a clock. The music test reads only volumes and states and renders nothing. The
// interpolator and interrupt-group tests need no sound and do without the fixture.
class CDPropertyModifierTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine::simpleaudio::SimpleAudioEngine::getInstance()->preloadEffect(fixture("sine440.wav").c_str());
        _platform = engine::SimpleAudioEngine::sharedEngine();
        _device = audiotest::Loopback::device(engine::AudioOutput::OWNER_EFFECTS);
    }

    void TearDown() override
    {
        // Clearing the pool drops the autoreleased handles while the engine they point into still
        // exists; end() has to come after it.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::simpleaudio::SimpleAudioEngine::end();
    }

    engine::CDSoundSource* handle()
    {
        engine::CDSoundSource* source = _platform->soundSourceForFile(fixture("sine440.wav"));
        // An ASSERT macro cannot be used in a function that returns a value, so a missing handle
        // is only recorded here and null reaches the caller.
        EXPECT_NE(source, nullptr);
        return source;
    }

    engine::SimpleAudioEngine* _platform = nullptr;
    ALCdevice* _device = nullptr;
};

TEST(CDFloatInterpolatorTest, CurvesMatchTheirDefinitions)
{
    struct Case {
        int type;
        float start, end, t, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Smooth follows 3t² - 2t³: at 0.25 that is 0.15625, so 2 to 6 gives 2.625. The exponential
    // values depend on direction: rising, 2 + 4 * (2^-5 - 0.001) = 2.121; falling, 6 - 4 * (1 -
    // 2^-5) = 2.125. A fraction past 1 or NaN yields the end value. The unknown type 7 holds the
    // start value until the fraction reaches 1, then gives the end value.
    const Case cases[] = {
        {engine::CD_INTERPOLATION_LINEAR, 2.0f, 10.0f, 0.25f, 4.0f},
        {engine::CD_INTERPOLATION_LINEAR, 0.0f, 10.0f, 1.0f, 10.0f},
        {engine::CD_INTERPOLATION_LINEAR, 0.0f, 10.0f, 1.7f, 10.0f},
        {engine::CD_INTERPOLATION_LINEAR, 0.0f, 10.0f, nan, 10.0f},
        {engine::CD_INTERPOLATION_SMOOTH, 0.0f, 1.0f, 0.5f, 0.5f},
        {engine::CD_INTERPOLATION_SMOOTH, 2.0f, 6.0f, 0.25f, 2.625f},
        {engine::CD_INTERPOLATION_EXPONENTIAL, 0.0f, 1.0f, 0.0f, 0.0f},
        {engine::CD_INTERPOLATION_EXPONENTIAL, 2.0f, 6.0f, 0.5f, 2.121f},
        {engine::CD_INTERPOLATION_EXPONENTIAL, 0.0f, 1.0f, 0.99999f, 0.999f},
        {engine::CD_INTERPOLATION_EXPONENTIAL, 6.0f, 2.0f, 0.5f, 2.125f},
        {7, 0.0f, 1.0f, 0.5f, 0.0f},
        {7, 0.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // All cases fail on the same source line, so the type and fraction are added to the
        // message to tell them apart.
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.t);
        engine::CDFloatInterpolator* curve = engine::CDFloatInterpolator::create(c.type, c.start, c.end);
        EXPECT_NEAR(curve->interpolate(c.t), c.expected, 1e-4);
    }
}

TEST_F(CDPropertyModifierTest, HandlesPlayShapeMuteAndDisable)
{
    // Every source plays once shaped otherwise, so the handle takes one that did: it still
    // starts at pitch 1, pan 0 and gain 1, not looping.
    const int sources = engine::SimpleAudioEngine::soundEngine()->sourceTotal();
    for (int i = 0; i < sources; ++i)
        ASSERT_LT(_platform->playEffect(fixture("sine440.wav"), true, 2.0f, -1.0f, 0.3f),
                  engine::CD_PLAY_REFUSED);
    // The loops started above would otherwise be mixed into every measurement that follows.
    _platform->stopAllEffects();
    engine::CDSoundSource* source = handle();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FALSE(source->looping());
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 0.5f);
    // The clip lasts half a second and the renders below add up to more, so without looping the
    // later measurements would find silence.
    source->setLooping(true);
    EXPECT_TRUE(source->looping());
    ASSERT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    // Loudness at gain 1, the reference for the ratio measured after unmuting.
    double full = measure(renderSeconds(_device, 0.1)).rmsLeft;
    EXPECT_GT(full, 0.1);

    source->setPitch(2.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    audiotest::settle(_device);
    EXPECT_NEAR(measure(renderSeconds(_device, 0.1)).hz, 880.0, 9.0);
    source->setPitch(1.0f);

    source->setPan(-1.0f);
    EXPECT_FLOAT_EQ(source->pan(), -1.0f);
    audiotest::settle(_device);
    audiotest::Measure left = measure(renderSeconds(_device, 0.1));
    EXPECT_LT(left.rmsRight, 0.02);
    source->setPan(0.0f);

    // A muted handle remembers gains set meanwhile and plays at the last one when unmuted.
    source->setMute(true);
    audiotest::settle(_device);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    source->setGain(0.8f);
    EXPECT_FLOAT_EQ(source->gain(), 0.8f);
    audiotest::settle(_device);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);
    source->setMute(false);
    audiotest::settle(_device);
    // RMS grows in proportion to gain, so a gain of 0.8 shows as 0.8 of the reference.
    EXPECT_NEAR(measure(renderSeconds(_device, 0.1)).rmsLeft / full, 0.8, 0.02);

    // Disabling stops it, and play is refused until it is enabled again.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    source->setEnabled(true);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->pause());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->rewind());
    EXPECT_TRUE(source->stop());
    EXPECT_EQ(source->lastError(), AL_NO_ERROR);

    // Another sound on the same handle, given while it plays: the change stops it.
    _platform->preloadEffect(fixture("sine440_stereo.wav"));
    EXPECT_TRUE(source->play());
    source->setSoundId(
        engine::SimpleAudioEngine::bufferManager()->bufferForFile(fixture("sine440_stereo.wav"), false));
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 0.25f);
    // Nothing is rendered after the play above, so the sound cannot have run out; only the change
    // of sound can have stopped it.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(CDPropertyModifierTest, AFadeEndsOnItsLastRenderedFrame)
{
    engine::CDSoundSource* source = handle();
    // The baseline and the fade together take 0.6 s, longer than the clip.
    source->setLooping(true);
    source->play();
    double full = measure(renderSeconds(_device, 0.1)).rmsLeft;

    // Half a second, driven by the frames rendered: the fraction is frames so far / total.
    engine::CDSoundSourceFader* fader =
        engine::CDSoundSourceFader::create(source, engine::CD_INTERPOLATION_LINEAR, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // 24000 frames in ten steps of 2400. The steps divide the total evenly, so the last fraction
    // is exactly 1 and the fade completes.
    const int total = audiotest::kRenderRate / 2;
    const int step = total / 10;
    int rendered = 0;
    std::vector<double> loudness;
    // Sets the start value before the first frame is rendered.
    fader->modify(0.0f);
    while (rendered < total) {
        // Each step is heard at the gain set by the modify call before it: step i plays at 1 -
        // i/10.
        loudness.push_back(measure(render(_device, step)).rmsLeft / full);
        rendered += step;
        fader->modify(static_cast<float>(rendered) / total);
    }
    // Louder to softer all the way, reaching the end value just as the last step ends.
    for (size_t i = 1; i < loudness.size(); ++i)
        EXPECT_LT(loudness[i], loudness[i - 1]) << i;
    // Step 5 plays at gain 0.5, but OpenAL glides down from 0.6 during most of the step, so the
    // measured value lies a little higher.
    EXPECT_NEAR(loudness[5], 0.5, 0.08);
    EXPECT_FLOAT_EQ(source->gain(), 0.0f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.001);

    // The other modifiers of a source, and the engine's master gain.
    source->setGain(1.0f);
    source->play();
    engine::CDSoundSourcePitchBender* bender =
        engine::CDSoundSourcePitchBender::create(source, engine::CD_INTERPOLATION_SMOOTH, 1.0f, 2.0f);
    bender->modify(0.5f);
    // Halfway along the smooth curve is the midpoint: 1 + 1 * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    bender->modify(1.0f);
    audiotest::settle(_device);
    EXPECT_NEAR(measure(renderSeconds(_device, 0.1)).hz, 880.0, 9.0);
    EXPECT_TRUE(source->isPlaying());
    bender->setEndValue(0.3f);
    EXPECT_FLOAT_EQ(bender->endValue(), 0.3f);

    engine::CDSoundSourcePanner* panner =
        engine::CDSoundSourcePanner::create(source, engine::CD_INTERPOLATION_LINEAR, -1.0f, 1.0f);
    panner->modify(1.0f);
    audiotest::settle(_device);
    EXPECT_LT(measure(renderSeconds(_device, 0.1)).rmsLeft, 0.02);

    engine::CDSoundEngineFader* master = engine::CDSoundEngineFader::create(
        engine::SimpleAudioEngine::soundEngine(), engine::CD_INTERPOLATION_EXPONENTIAL, 1.0f, 0.25f);
    // A fraction of 2 counts as complete and lands on the end value, not beyond it.
    master->modify(2.0f);
    EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::soundEngine()->masterGain(), 0.25f);
    // Set only now, so that the next completed step stops the engine's sounds; the looping source
    // could not have ended by itself.
    master->setStopTargetWhenComplete(true);
    master->modify(1.0f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(CDPropertyModifierTest, MusicFadesOutAndPauses)
{
    engine::simpleaudio::SimpleAudioEngine::getInstance()->playBackgroundMusic(
        fixture("music660.ogg").c_str(), true);
    engine::CDLongAudioSource* music = engine::SimpleAudioEngine::audioManager()->backgroundMusic();
    engine::CDLongAudioSourceFader* fader =
        engine::CDLongAudioSourceFader::create(music, engine::CD_INTERPOLATION_LINEAR, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // For music, stopping on completion shows as paused, not just as not playing.
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->paused());
    EXPECT_FALSE(music->isPlaying());
}

TEST(CDAudioInterruptTargetGroupTest, MembersTakeTheGroupsSettingsOnce)
{
    // Records the last value it was given and counts the calls, so a repeated setting can be told
    // from a new one.
    struct Probe : public engine::Ref, public engine::CDAudioInterruptProtocol {
        bool muted = false, on = true;
        int muteCalls = 0, enableCalls = 0;
        bool mute() const override { return muted; }
        void setMute(bool value) override
        {
            muted = value;
            ++muteCalls;
        }
        bool enabled() const override { return on; }
        void setEnabled(bool value) override
        {
            on = value;
            ++enableCalls;
        }
    };
    auto* first = new Probe();
    auto* later = new Probe();
    // A Ref without the interrupt protocol: the group ignores it, which leaves the member count at
    // 1.
    struct Plain : public engine::Ref {};
    auto* plain = new Plain();
    engine::CDAudioInterruptTargetGroup* group = engine::CDAudioInterruptTargetGroup::create();
    group->addAudioInterruptTarget(first);
    group->addAudioInterruptTarget(plain);
    EXPECT_EQ(group->memberCount(), 1u);

    group->setMute(true);
    // Repeating the current value is not passed on to the members.
    group->setMute(true);
    EXPECT_EQ(first->muteCalls, 2); // one when added, one for the change
    group->addAudioInterruptTarget(later);
    // A member that joins late takes over the group's mute at once.
    EXPECT_TRUE(later->muted);
    group->setEnabled(false);
    EXPECT_FALSE(first->on);
    EXPECT_FALSE(later->on);

    group->removeAudioInterruptTarget(first);
    group->setMute(false);
    // A removed member keeps the last value it received and no longer follows the group.
    EXPECT_TRUE(first->muted);
    EXPECT_FALSE(later->muted);
    // Each new above gave the test one reference, which it gives back here.
    first->release();
    later->release();
    plain->release();
}

} // namespace
