// Shaping audio over time, and passing mute and enable settings to groups of audio objects.
//
// CDFloatInterpolator maps a normalised time to a value between a start and an end along a
// linear, smooth or exponential curve. CDPropertyModifier changes one float property of a target
// along such a curve; its subclasses fade a sound source's gain, pan it, bend its pitch, fade
// the sound engine's master gain or a music channel's volume. Nothing schedules a modifier: the
// caller calls modify with the fraction of the change elapsed (0 at the start, 1 or more at the
// end), once per frame for example, so the duration of a fade is whatever the caller makes of
// that fraction. CDAudioInterruptTargetGroup passes mute and enable on to its members.
// Main thread only.
#pragma once

#include "audio/CDAudioManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"

namespace engine {

enum tCDInterpolationType : int {
    CD_INTERPOLATION_LINEAR = 0,
    CD_INTERPOLATION_SMOOTH = 1,
    CD_INTERPOLATION_EXPONENTIAL = 2,
};

class CDFloatInterpolator : public Ref {
public:
    static CDFloatInterpolator* create(int type, float startVal, float endVal);
    bool init(int type, float startVal, float endVal);

    // The end value for t of 1 or more (and for a t that is not a number); 0.0 below 1 for an
    // unknown type.
    float interpolate(float t) const;

    float start() const { return _start; }
    void setStart(float start) { _start = start; }
    float end() const { return _end; }
    void setEnd(float end) { _end = end; }
    int interpolationType() const { return _interpolationType; }
    void setInterpolationType(int type) { _interpolationType = type; }

protected:
    friend struct engine::Creation;
    CDFloatInterpolator() = default;

    float _start = 0.0f;
    float _end = 0.0f;
    float _lastValue = 0.0f;
    int _interpolationType = CD_INTERPOLATION_LINEAR;
};

class CDPropertyModifier : public Ref {
public:
    // The target is retained for the modifier's life.
    static CDPropertyModifier* create(Ref* target, int interpolationType, float startVal, float endVal);
    bool init(Ref* target, int interpolationType, float startVal, float endVal);
    ~CDPropertyModifier() override;

    // Below 1 sets the interpolated value; at 1 or more sets the end value and, when asked to,
    // stops the target.
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float startValue);
    float endValue() const { return _endValue; }
    void setEndValue(float endValue);
    int interpolationType() const;
    void setInterpolationType(int type);
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }
    Ref* target() const { return _target; }

    virtual void _setTargetProperty(float newVal);
    virtual float _getTargetProperty();
    virtual void _stopTarget();
    // The name of the class targets are expected to be; not enforced, but a subclass given a
    // target of another class leaves it alone.
    virtual const char* _allowableType() const { return "Ref"; }

protected:
    CDPropertyModifier() = default;

    RefPtr<CDFloatInterpolator> _interpolator;
    float _startValue = 0.0f;
    float _endValue = 0.0f;
    RefPtr<Ref> _target;
    bool _stopTargetWhenComplete = false;
};

// The one body of the modifiers below: the property is read and written through `Get` and `Set`
// of a target of class `Target`, and `Stop` ends it; a target of another class is left alone.
template <class Target, auto Get, auto Set, auto Stop>
class CDTargetPropertyModifier : public CDPropertyModifier {
public:
    void _setTargetProperty(float newVal) override
    {
        if (Target* target = dynamic_cast<Target*>(_target.get()))
            (target->*Set)(newVal);
    }
    float _getTargetProperty() override
    {
        Target* target = dynamic_cast<Target*>(_target.get());
        return target ? (target->*Get)() : 0.0f;
    }
    void _stopTarget() override
    {
        if (Target* target = dynamic_cast<Target*>(_target.get()))
            (target->*Stop)();
    }

protected:
    CDTargetPropertyModifier() = default;
};

class CDSoundSourceFader : public CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::gain,
                                                           &CDSoundSource::setGain, &CDSoundSource::stop> {
public:
    static CDSoundSourceFader* create(CDSoundSource* target, int interpolationType, float startVal,
                                      float endVal);
    const char* _allowableType() const override { return "CDSoundSource"; }

private:
    CDSoundSourceFader() = default;
};

class CDSoundSourcePanner : public CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::pan,
                                                            &CDSoundSource::setPan, &CDSoundSource::stop> {
public:
    static CDSoundSourcePanner* create(CDSoundSource* target, int interpolationType, float startVal,
                                       float endVal);
    const char* _allowableType() const override { return "CDSoundSource"; }

private:
    CDSoundSourcePanner() = default;
};

class CDSoundSourcePitchBender
    : public CDTargetPropertyModifier<CDSoundSource, &CDSoundSource::pitch, &CDSoundSource::setPitch,
                                      &CDSoundSource::stop> {
public:
    static CDSoundSourcePitchBender* create(CDSoundSource* target, int interpolationType, float startVal,
                                            float endVal);
    const char* _allowableType() const override { return "CDSoundSource"; }

private:
    CDSoundSourcePitchBender() = default;
};

class CDSoundEngineFader
    : public CDTargetPropertyModifier<CDSoundEngine, &CDSoundEngine::masterGain,
                                      &CDSoundEngine::setMasterGain, &CDSoundEngine::stopAllSounds> {
public:
    static CDSoundEngineFader* create(CDSoundEngine* target, int interpolationType, float startVal,
                                      float endVal);
    const char* _allowableType() const override { return "CDSoundEngine"; }

private:
    CDSoundEngineFader() = default;
};

class CDLongAudioSourceFader
    : public CDTargetPropertyModifier<CDLongAudioSource, &CDLongAudioSource::volume,
                                      &CDLongAudioSource::setVolume, &CDLongAudioSource::pause> {
public:
    static CDLongAudioSourceFader* create(CDLongAudioSource* target, int interpolationType, float startVal,
                                          float endVal);
    const char* _allowableType() const override { return "CDLongAudioSource"; }

private:
    CDLongAudioSourceFader() = default;
};

class CDAudioInterruptTargetGroup : public Ref, public CDAudioInterruptProtocol {
public:
    static CDAudioInterruptTargetGroup* create();
    bool init();

    // Members are objects taking mute and enable (sound sources, music channels, the sound
    // engine, the audio manager), retained while in the group; anything else is ignored. A new
    // member first takes the group's settings.
    void addAudioInterruptTarget(Ref* interruptibleTarget);
    void removeAudioInterruptTarget(Ref* interruptibleTarget);

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

    size_t memberCount() const { return _children.size(); }

private:
    friend struct engine::Creation;
    CDAudioInterruptTargetGroup() = default;

    bool _mute = false;
    bool _enabled = true;
    Vector<Ref*> _children;
};

} // namespace engine
