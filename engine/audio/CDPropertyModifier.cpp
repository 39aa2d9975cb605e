// The interpolator's curves, the property modifiers and the interrupt target group.
#include "audio/CDPropertyModifier.h"

#include <cmath>
#include <new>

#include "foundation/base/Macros.h"

namespace engine {

// ---- [CDFloatInterpolator] ----------------------------------------------------------------------

CDFloatInterpolator* CDFloatInterpolator::create(int type, float startVal, float endVal)
{
    return createInitialised<CDFloatInterpolator>(
        [&](CDFloatInterpolator* interpolator) { return interpolator->init(type, startVal, endVal); });
}

bool CDFloatInterpolator::init(int type, float startVal, float endVal)
{
    _start = startVal;
    _end = endVal;
    _interpolationType = type;
    return true;
}

float CDFloatInterpolator::interpolate(float t) const
{
    // Written as a negation because NaN compares false with everything; t >= 1.0f would let it
    // through to the curves. Values below 0 are not clamped: a linear change from 1 to 0 gives 1.5
    // at t = -0.5.
    if (!(t < 1.0f))
        return _end;
    switch (_interpolationType) {
    case CD_INTERPOLATION_LINEAR:
        return _start + t * (_end - _start);
    case CD_INTERPOLATION_SMOOTH: {
        // Has zero slope at both ends. At t = 0.25 eased is 0.0625 * 2.5 = 0.15625, so a change
        // from 0 to 1 stands at about 0.16 where the linear curve gives 0.25.
        float eased = t * t * (3.0f - 2.0f * t);
        return _start + eased * (_end - _start);
    }
    case CD_INTERPOLATION_EXPONENTIAL:
        // Rising values ease in, falling values ease out.
        if (_end > _start) {
            // At 0 the formula below gives 2^-10 - 0.001, about -0.00002, which would put the
            // first value just beneath the start. Close to 1 it reaches only about 0.999 of the
            // range; the test at the top supplies the exact end.
            if (t == 0.0f)
                return _start;
            return _start + (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * (_end - _start);
        }
        // At t = 0.5 the factor is 1 - 2^-5 = 0.96875, so a fade from 1 to 0 is already down to
        // about 0.03. Equal start and end values also come here and give the start.
        return _start + (_end - _start) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

namespace {

// Two-phase creation of every modifier: released when init fails, autoreleased when it works.
template <class Modifier, class Target>
Modifier* cdMakeModifier(Modifier* modifier, Target* target, int interpolationType, float startVal,
                         float endVal)
{
    return autoreleaseOrRelease(modifier,
                                modifier && modifier->init(target, interpolationType, startVal, endVal));
}

} // namespace

// ---- [CDPropertyModifier] -----------------------------------------------------------------------

CDPropertyModifier* CDPropertyModifier::create(Ref* target, int interpolationType, float startVal,
                                               float endVal)
{
    return cdMakeModifier(new (std::nothrow) CDPropertyModifier(), target, interpolationType, startVal,
                          endVal);
}

bool CDPropertyModifier::init(Ref* target, int interpolationType, float startVal, float endVal)
{
    _target = target;
    // Start and end are kept both here and in the interpolator: modify takes the final value from
    // here and the curve from there, so the setters must change both copies.
    _startValue = startVal;
    _endValue = endVal;
    _interpolator = CDFloatInterpolator::create(interpolationType, startVal, endVal);
    if (!_interpolator)
        return false;
    _stopTargetWhenComplete = false;
    return true;
}

CDPropertyModifier::~CDPropertyModifier() = default;

void CDPropertyModifier::modify(float t)
{
    // NaN fails this test as well and so completes the change. Completion is not remembered: each
    // further call with t of 1 or more sets the end value again and, with the flag set, stops the
    // target again.
    if (t < 1.0f) {
        _setTargetProperty(_interpolator->interpolate(t));
        return;
    }
    _setTargetProperty(_endValue);
    if (_stopTargetWhenComplete)
        _stopTarget();
}

void CDPropertyModifier::setStartValue(float startValue)
{
    _startValue = startValue;
    _interpolator->setStart(startValue);
}

void CDPropertyModifier::setEndValue(float endValue)
{
    _endValue = endValue;
    _interpolator->setEnd(endValue);
}

int CDPropertyModifier::interpolationType() const
{
    return _interpolator->interpolationType();
}

void CDPropertyModifier::setInterpolationType(int type)
{
    // The type is not checked: with one the interpolator does not know, modify sets 0.0 until t
    // reaches 1 and then the end value.
    _interpolator->setInterpolationType(type);
}

// The base class hooks touch nothing, so a plain CDPropertyModifier runs through modify without
// changing its target.
void CDPropertyModifier::_setTargetProperty(float /*newVal*/) {}

float CDPropertyModifier::_getTargetProperty()
{
    return 0.0f;
}

void CDPropertyModifier::_stopTarget() {}

// ---- [Subclasses] -------------------------------------------------------------------------------

CDSoundSourceFader* CDSoundSourceFader::create(CDSoundSource* target, int interpolationType, float startVal,
                                               float endVal)
{
    return cdMakeModifier(new (std::nothrow) CDSoundSourceFader(), target, interpolationType, startVal,
                          endVal);
}

CDSoundSourcePanner* CDSoundSourcePanner::create(CDSoundSource* target, int interpolationType, float startVal,
                                                 float endVal)
{
    return cdMakeModifier(new (std::nothrow) CDSoundSourcePanner(), target, interpolationType, startVal,
                          endVal);
}

CDSoundSourcePitchBender* CDSoundSourcePitchBender::create(CDSoundSource* target, int interpolationType,
                                                           float startVal, float endVal)
{
    return cdMakeModifier(new (std::nothrow) CDSoundSourcePitchBender(), target, interpolationType, startVal,
                          endVal);
}

CDSoundEngineFader* CDSoundEngineFader::create(CDSoundEngine* target, int interpolationType, float startVal,
                                               float endVal)
{
    return cdMakeModifier(new (std::nothrow) CDSoundEngineFader(), target, interpolationType, startVal,
                          endVal);
}

CDLongAudioSourceFader* CDLongAudioSourceFader::create(CDLongAudioSource* target, int interpolationType,
                                                       float startVal, float endVal)
{
    // The stop at completion is a pause for this target, as bound in the header; the sound source
    // modifiers call stop instead.
    return cdMakeModifier(new (std::nothrow) CDLongAudioSourceFader(), target, interpolationType, startVal,
                          endVal);
}

// ---- [CDAudioInterruptTargetGroup] --------------------------------------------------------------

CDAudioInterruptTargetGroup* CDAudioInterruptTargetGroup::create()
{
    return createInitialised<CDAudioInterruptTargetGroup>();
}

bool CDAudioInterruptTargetGroup::init()
{
    _mute = false;
    _enabled = true;
    _children.reserve(32);
    return true;
}

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(Ref* interruptibleTarget)
{
    // Cross-cast from Ref to the interface; it gives null for a null pointer as well as for an
    // object that lacks the interface.
    auto* member = dynamic_cast<CDAudioInterruptProtocol*>(interruptibleTarget);
    if (!member)
        return;
    member->setMute(_mute);
    member->setEnabled(_enabled);
    _children.pushBack(interruptibleTarget);
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(Ref* interruptibleTarget)
{
    _children.eraseObject(interruptibleTarget, true);
}

void CDAudioInterruptTargetGroup::setMute(bool muteValue)
{
    // Setting the value the group already has reaches no member, so it does not bring back one
    // whose own mute was changed in the meantime.
    if (muteValue == _mute)
        return;
    // Stored before the loop: a group can itself be a member, and one reached again through its
    // members then ends at the test above instead of recursing for ever.
    _mute = muteValue;
    for (Ref* child : _children)
        if (auto* member = dynamic_cast<CDAudioInterruptProtocol*>(child))
            member->setMute(muteValue);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabledValue)
{
    if (enabledValue == _enabled)
        return;
    _enabled = enabledValue;
    for (Ref* child : _children)
        if (auto* member = dynamic_cast<CDAudioInterruptProtocol*>(child))
            member->setEnabled(enabledValue);
}

} // namespace engine
