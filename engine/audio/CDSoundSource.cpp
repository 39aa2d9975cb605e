// CDSoundSource: the handle's OpenAL calls, each recording the error that followed it.
#include "audio/CDSoundSource.h"

#include "audio/linux/AudioNotificationCenter.h"
#include "audio/linux/AudioOutput.h"

namespace engine {

// Returns true even when the gain query fails; the error then shows only in lastError(), and
// _preMuteGain keeps the fallback of 1.0.
bool CDSoundSource::init(ALuint sourceId, int sourceIndex, CDSoundEngine* soundEngine)
{
    _sourceId = sourceId;
    _sourceIndex = static_cast<ALuint>(sourceIndex);
    _engine = soundEngine;
    _enabled = true;
    _mute = false;
    ALContextScope scope(context());
    ALfloat current = 1.0f;
    alGetSourcef(_sourceId, AL_GAIN, &current);
    _lastError = alGetError();
    _preMuteGain = current;
    return true;
}

CDSoundSource::~CDSoundSource()
{
    // _engine is null until init() has run, so a handle that was never initialised has nothing to
    // give back.
    if (_engine)
        _engine->_soundSourcePreRelease(this);
}

ALCcontext* CDSoundSource::context() const
{
    return _engine ? _engine->openALContext() : nullptr;
}

bool CDSoundSource::play()
{
    if (!_enabled)
        return false;
    ALContextScope scope(context());
    // OpenAL resumes a paused source where it stood, but restarts one that is already playing from
    // the beginning.
    alSourcePlay(_sourceId);
    _lastError = alGetError();
    if (_lastError == AL_NO_ERROR)
        return true;
    if (!alcGetCurrentContext())
        AudioNotificationCenter::getInstance()->postNotification(kCDN_BadAlContext);
    return false;
}

bool CDSoundSource::stop()
{
    ALContextScope scope(context());
    alSourceStop(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool CDSoundSource::pause()
{
    ALContextScope scope(context());
    alSourcePause(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool CDSoundSource::rewind()
{
    ALContextScope scope(context());
    // Returns the source to its initial state at the start of the sound; it stays silent until
    // play() is called.
    alSourceRewind(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

void CDSoundSource::setPitch(float pitch)
{
    ALContextScope scope(context());
    alSourcef(_sourceId, AL_PITCH, pitch);
    _lastError = alGetError();
}

void CDSoundSource::setGain(float gain)
{
    // No OpenAL call is made on this path, so _lastError still describes the previous operation.
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    ALContextScope scope(context());
    alSourcef(_sourceId, AL_GAIN, gain);
    _lastError = alGetError();
}

void CDSoundSource::setPan(float pan)
{
    ALContextScope scope(context());
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    _lastError = alGetError();
}

void CDSoundSource::setLooping(bool looping)
{
    ALContextScope scope(context());
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    _lastError = alGetError();
}

float CDSoundSource::pitch()
{
    ALContextScope scope(context());
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    _lastError = alGetError();
    return value;
}

float CDSoundSource::gain()
{
    // OpenAL holds 0 while muted, so the remembered gain is the one callers expect.
    if (_mute)
        return _preMuteGain;
    ALContextScope scope(context());
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    _lastError = alGetError();
    return value;
}

float CDSoundSource::pan()
{
    ALContextScope scope(context());
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    _lastError = alGetError();
    return x;
}

bool CDSoundSource::looping()
{
    ALContextScope scope(context());
    ALint value = AL_FALSE;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    _lastError = alGetError();
    return value != AL_FALSE;
}

bool CDSoundSource::isPlaying()
{
    ALContextScope scope(context());
    // A failed query leaves this value untouched, so an error reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    _lastError = alGetError();
    return state == AL_PLAYING;
}

void CDSoundSource::setSoundId(int soundId)
{
    if (_engine)
        _engine->_soundSourceAttachToBuffer(this, soundId);
}

float CDSoundSource::durationInSeconds()
{
    // Without an engine the result is -1, not a length.
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

void CDSoundSource::setMute(bool mute)
{
    // Repeating a mute would lose the volume: with 0.8 remembered, gain() gives 0.8, then
    // setGain(0) on a muted handle stores 0 over it, and unmuting would restore silence.
    if (mute == _mute)
        return;
    if (mute) {
        _preMuteGain = gain();
        // Still unmuted here, so the zero reaches OpenAL.
        setGain(0.0f);
        _mute = true;
    } else {
        // Cleared before setGain(), which would otherwise just store the value again and leave the
        // source at zero.
        _mute = false;
        setGain(_preMuteGain);
    }
}

void CDSoundSource::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    // Only play() checks _enabled, so stop() still works here. Enabling again does not restart the
    // sound; that takes a new play().
    if (!_enabled)
        stop();
}

} // namespace engine
