// CDSoundSource: a handle on one OpenAL source of the sound engine, locked for the handle's
// lifetime so that effects never take it, through which a caller plays, pauses, rewinds and
// shapes one sound itself. Made only by CDSoundEngine::soundSourceForSound (autoreleased);
// releasing the last reference unlocks the source. Handles must be gone before their engine.
// Main thread only.
#pragma once

#include <AL/al.h>

#include "audio/CDSoundEngine.h"
#include "foundation/base/Ref.h"

namespace engine {

class CDSoundSource : public Ref, public CDAudioInterruptProtocol {
public:
    CDSoundSource() = default;
    ~CDSoundSource() override;
    bool init(ALuint sourceId, int sourceIndex, CDSoundEngine* soundEngine);

    // False without calling OpenAL while disabled; a failure with no context current also posts
    // "kCDN_BadAlContext".
    bool play();
    bool stop();
    bool pause();
    bool rewind();

    void setPitch(float pitch);
    // While muted only remembered, and applied when the mute is lifted.
    void setGain(float gain);
    void setPan(float pan);
    void setLooping(bool looping);
    float pitch();
    float gain();
    float pan();
    bool looping();
    bool isPlaying();

    // Attaches that sound's buffer to the source (stopping it first when it plays).
    void setSoundId(int soundId);
    int soundId() const { return _soundId; }
    float durationInSeconds();

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    // Disabling also stops the source.
    void setEnabled(bool enabled) override;

    // The OpenAL error of the last operation (0 = none).
    int lastError() const { return _lastError; }
    // The OpenAL source name the handle holds.
    ALuint sourceId() const { return _sourceId; }

private:
    friend class CDSoundEngine;

    ALCcontext* context() const;

    int _lastError = 0;
    ALuint _sourceId = 0;
    ALuint _sourceIndex = 0;
    CDSoundEngine* _engine = nullptr;
    int _soundId = 0;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
};

} // namespace engine
