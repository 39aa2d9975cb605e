// AudioFilePlayer: the platform audio player the music channels play through, a player of this
// engine's own standing in for the phone's. It decodes its file with AudioDecoder on a thread of
// its own and streams it through one OpenAL source, in a context that all players share on the
// music device (AudioOutput). It offers what a music channel needs of a platform player: load
// from a file, prepare, play, pause, stop (which keeps the position), position, volume, a loop
// count, and finish and interruption notices, which reach the delegate on the main thread
// through the director's scheduler. An audio-session interruption pauses a playing player, and
// only such a player hears of the interruption and of its end.
//
// Main thread only, apart from the player's own refill thread.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/linux/AudioDecoder.h"
#include "foundation/base/Ref.h"

namespace engine {

class AudioFilePlayer;
class Scheduler;

class AudioFilePlayerDelegate {
public:
    virtual ~AudioFilePlayerDelegate() = default;
    // The file played to its end (after its last loop); `successfully` is false when decoding
    // stopped on an error.
    virtual void audioPlayerDidFinishPlaying(AudioFilePlayer* /*player*/, bool /*successfully*/) {}
    virtual void audioPlayerBeginInterruption(AudioFilePlayer* /*player*/) {}
    virtual void audioPlayerEndInterruption(AudioFilePlayer* /*player*/) {}
};

class AudioFilePlayer : public Ref {
public:
    // An autoreleased player of the file at `path`, or null with `error` saying why: the file
    // cannot be decoded, holds no sound, is cut short, has more than two channels, or there is
    // no sound device.
    static AudioFilePlayer* createWithContentsOfFile(const std::string& path, std::string* error);

    ~AudioFilePlayer() override;

    // Decodes the first buffers, so that play starts at once; play prepares when needed.
    bool prepareToPlay();
    bool play();
    // Keeps the position; play continues from it.
    void pause();
    // Stops playback and gives up the prepared buffers; the position is kept.
    void stop();
    bool isPlaying() const;

    // Seconds from the start of the file.
    double getCurrentTime() const;
    // Moves the position (clamped to the file), also while playing.
    void setCurrentTime(double seconds);
    double getDuration() const;

    float getVolume() const;
    // Passed to OpenAL unchanged (negative gains are refused there).
    void setVolume(float volume);
    // Extra plays after the first; -1 repeats for ever.
    int getNumberOfLoops() const;
    void setNumberOfLoops(int loops);

    // Not retained; null detaches.
    void setDelegate(AudioFilePlayerDelegate* delegate) { _delegate = delegate; }
    AudioFilePlayerDelegate* getDelegate() const { return _delegate; }
    const std::string& getPath() const { return _path; }

    // The music device this player is heard on, for tests that render it themselves.
    static ALCdevice* getMusicDevice();
    // Whether buffers the source has played wait to be refilled. Tests that render the device
    // in large steps wait for this to turn false between steps, as a real device never runs
    // ahead of the refill thread.
    bool hasProcessedBuffers() const;

private:
    struct QueuedBuffer {
        ALuint buffer;
        int64_t startFrame;
        int64_t frames;
    };

    AudioFilePlayer() = default;
    bool initWithContentsOfFile(const std::string& path, std::string* error);

    void refillThread();
    // The following run with _mutex held and the player's context selected.
    void reclaimProcessed();
    bool fillFreeBuffers();
    // At the end of a pass: rewinds the decoder for the next one when the loop count asks for
    // it and this pass yielded sound.
    bool beginAnotherPass();
    void ensureSourceRunning();
    void detachQueue();
    void postFinished(bool successfully);

    void onInterruption(bool began);

    std::string _path;
    AudioDecoder _decoder;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frames = 0;
    ALenum _format = 0;
    int64_t _chunkFrames = 0;
    std::vector<int16_t> _chunk;

    ALCcontext* _context = nullptr;
    ALuint _source = 0;
    std::vector<ALuint> _buffers;
    std::vector<ALuint> _freeBuffers;
    std::deque<QueuedBuffer> _queue;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::thread _thread;
    bool _quit = false;
    bool _playing = false;
    bool _prepared = false;
    bool _endOfData = false;
    bool _decodeError = false;
    int64_t _decodeFrame = 0;
    int64_t _position = 0; // where playback resumes when nothing is queued
    int64_t _framesThisPass = 0;
    int _loopsDone = 0;
    int _numberOfLoops = 0;
    float _volume = 1.0f;

    AudioFilePlayerDelegate* _delegate = nullptr;
    RefPtr<Scheduler> _scheduler;
    // Tasks posted to the main thread hold a weak reference and do nothing once the player is gone.
    std::shared_ptr<char> _alive = std::make_shared<char>(0);
    int _interruptionObserver = 0;
    bool _interruptedWhilePlaying = false;
    bool _sharedContextHeld = false;
};

} // namespace engine
