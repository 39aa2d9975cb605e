// AudioEngineImpl: the experimental audio engine's back end on OpenAL. It owns that engine's
// OpenAL device and context and a fixed set of 24 sources, keeps one decoded AudioCache per file
// and one AudioPlayer per playing instance, starts an instance as soon as its file is decoded
// (on a worker thread), and watches the playing instances from a main-thread timer to report
// their end. One implementation at a time, made by AudioEngine::lazyInit.
//
// Main thread, except _play2d, which the cache's read task calls on a worker. The players table
// is locked against the workers; every other table is main-thread only.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "audio/AudioCache.h"
#include "audio/AudioPlayer.h"
#include "foundation/base/Ref.h"

namespace engine {

class Scheduler;

namespace experimental {

constexpr int MAX_AUDIOINSTANCES = 24;

class AudioEngineImpl : public Ref {
public:
    AudioEngineImpl();
    ~AudioEngineImpl() override;

    bool init();
    // The instance id, or -1: no device, no free source, or a file known not to decode.
    int play2d(const std::string& filePath, bool loop, float volume);
    void _play2d(AudioCache* cache, int audioID);
    void update(float dt);

    void setVolume(int audioID, float volume);
    void setLoop(int audioID, bool loop);
    bool pause(int audioID);
    bool resume(int audioID);
    void stop(int audioID);
    void stopAll();
    float getDuration(int audioID);
    float getCurrentTime(int audioID);
    bool setCurrentTime(int audioID, float time);
    void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    AudioCache* preload(const std::string& filePath, std::function<void(bool)> callback);
    void uncache(const std::string& filePath);
    void uncacheAll();

    // The engine's OpenAL objects, for the session handler and for tests that render the device.
    static ALCdevice* getOpenALDevice();
    static ALCcontext* getOpenALContext();
    const ALuint* getSources() const { return _alSources; }

private:
    AudioPlayer* findPlayer(int audioID);

    ALuint _alSources[MAX_AUDIOINSTANCES] = {};
    bool _sourcesMade = false;
    std::unordered_map<ALuint, bool> _alSourceUsed;
    std::unordered_map<std::string, AudioCache> _audioCaches;
    std::unordered_map<int, std::unique_ptr<AudioPlayer>> _audioPlayers;
    std::mutex _threadMutex;
    bool _lazyInitLoop = true;
    int _currentAudioID = 0;
    RefPtr<Scheduler> _scheduler;
};

} // namespace experimental
} // namespace engine
