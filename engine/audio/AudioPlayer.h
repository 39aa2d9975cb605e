// AudioPlayer: one playing instance of the experimental audio engine, on one OpenAL source of
// the engine. A cache decoded whole plays from the cache's buffer; a streamed cache plays from
// three buffers of its own, which a thread of the player's keeps refilling from the file. The
// player copies what the stream needs from the cache when it starts, so its thread never
// touches the cache, which the engine may drop while the thread winds down.
//
// The engine creates, starts (possibly on a worker thread), stops and deletes players; the stream
// thread shares the destroyed flag, the position and the loop flag with them under the sleep
// lock, and refills under it too, so that after destroy returns the thread no longer touches the
// source.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {
namespace experimental {

class AudioCache;
class AudioEngineImpl;

class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts the cache's sound on the source; false (and the removal mark) when the cache is not
    // ready, the player was destroyed meanwhile or OpenAL refuses.
    bool play2d(AudioCache* cache);
    // Stops for good; the engine drops the player at its next update.
    void destroy();
    // Streamed players: the loop flag the refill thread reads at the end of the file.
    bool setLoop(bool loop);
    // Streamed players: the position the next refill continues from; false for a time outside
    // the file or after destroy.
    bool setTime(float time);
    float getTime() const { return _currTime.load(); }

    // Stops the source and takes every buffer off it, before the engine gives the source to
    // another player.
    void detachSource();

protected:
    friend class AudioEngineImpl;

    void rotateBufferThread(int offsetFrame);

    AudioCache* _audioCache = nullptr;
    float _volume = 1.0f;
    std::atomic<bool> _loop{false};
    std::function<void(int, const std::string&)> _finishCallbak;
    std::atomic<bool> _isDestroyed{false};
    std::atomic<bool> _removeByAudioEngine{false};
    std::atomic<bool> _ready{false};
    ALuint _alSource = 0;
    std::atomic<float> _currTime{0.0f};
    bool _streamingSource = false;
    ALuint _bufferIds[3] = {0, 0, 0};
    std::thread* _rotateBufferThread = nullptr;
    std::condition_variable _sleepCondition;
    std::mutex _sleepMutex;
    std::atomic<bool> _timeDirty{false};
    // Set by the engine once it has marked the source free, so it is never freed twice.
    bool _sourceReturned = false;

private:
    // What the refill thread needs, copied from the cache at the start.
    ALCcontext* _context = nullptr;
    std::string _streamPath;
    ALenum _streamFormat = 0;
    int _streamSampleRate = 0;
    int _streamBytesPerFrame = 0;
    int _streamChunkFrames = 0;
    float _streamDuration = 0.0f;
};

} // namespace experimental
} // namespace engine
