// AudioCache: one file decoded for the experimental audio engine. The read task runs on a worker
// of the engine's pool. A file of at most 1 MiB of PCM is decoded whole and handed to one OpenAL
// buffer; a larger one is streamed: the cache decodes only its first three chunks of 0.1 second,
// and each player of it refills its own buffers from the file. The cache starts the players
// waiting for it once it is ready and tells preload callers, on the main thread, whether decoding
// succeeded. Owned by value in the engine's caches table; destroying it waits for a read task
// that is running and disarms one still queued.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Scheduler;

namespace experimental {

class AudioEngineImpl;
class AudioPlayer;

class AudioCache {
public:
    // Files with more PCM than this are streamed.
    static constexpr int64_t WHOLE_DECODE_LIMIT = 0x100000;
    static constexpr int QUEUEBUFFER_NUM = 3;
    static constexpr float QUEUEBUFFER_TIME_STEP = 0.1f;

    AudioCache();
    ~AudioCache();
    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

    // Decodes the file at the full path. Runs on a worker thread (tests may call it directly).
    void readDataTask();

    // Called at once (on this thread) when the data is ready, queued while decoding, dropped
    // when decoding failed. Thread-safe.
    void addPlayCallback(const std::function<void()>& callback);
    // Main thread: called at once with the result when decoding is over, else later on the
    // main thread.
    void addLoadCallback(const std::function<void(bool)>& callback);

    // Set up by the engine before the read task is queued.
    void setFullPath(const std::string& fullPath) { _fileFullPath = fullPath; }
    void setOpenALContext(ALCcontext* context) { _context = context; }
    void setScheduler(Scheduler* scheduler) { _scheduler = scheduler; }
    // The read task to queue: it does nothing when the cache is gone before a worker takes it.
    std::function<void()> makeReadTask();

    const std::string& getFullPath() const { return _fileFullPath; }
    bool isReady() const { return _ready.load(); }
    bool isFinished() const { return _isLoadingFinished.load(); }
    bool isStreamed() const { return _queBufferFrames != 0; }
    int getDataSize() const { return _dataSize; }
    int getSampleRate() const { return _sampleRate; }
    float getDuration() const { return _duration; }
    int getBytesPerFrame() const { return _bytesPerFrame; }
    ALenum getFormat() const { return _format; }
    int getQueueBufferFrames() const { return _queBufferFrames; }
    int64_t getBytesDecoded() const { return _bytesOfRead.load(); }

protected:
    friend class AudioEngineImpl;
    friend class AudioPlayer;

    void invokingPlayCallbacks();
    void invokingLoadCallbacks();

    int _dataSize = 0;
    ALenum _format = 0;
    int _sampleRate = 0;
    float _duration = 0.0f;
    int _bytesPerFrame = 0;
    ALuint _alBufferId = 0;
    std::atomic<int64_t> _bytesOfRead{0};
    char* _queBuffers[QUEUEBUFFER_NUM] = {nullptr, nullptr, nullptr};
    ALsizei _queBufferSize[QUEUEBUFFER_NUM] = {0, 0, 0};
    int _queBufferFrames = 0;
    int _queBufferBytes = 0;
    std::atomic<bool> _ready{false};
    std::atomic<bool> _isLoadingFinished{false};
    std::mutex _callbackMutex;
    std::vector<std::function<void()>> _callbacks;
    std::vector<std::function<void(bool)>> _loadCallbacks;
    std::atomic<bool> _exitReadThread{false};
    std::string _fileFullPath;

private:
    // The read lock. The read task holds it for its whole run; it lives apart from the cache so
    // that a task still queued when the cache is destroyed finds it disarmed instead of freed.
    struct ReadGate {
        std::mutex mutex;
        AudioCache* cache = nullptr;
    };

    void fail();

    std::shared_ptr<ReadGate> _readGate;
    ALCcontext* _context = nullptr;
    Scheduler* _scheduler = nullptr;
    // Tasks posted to the main thread hold a weak reference and do nothing once the cache is gone.
    std::shared_ptr<char> _alive;
};

} // namespace experimental
} // namespace engine
