// AudioCache: the read task, the callbacks and the hand-off of results to the main thread.
#include "audio/AudioCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "audio/linux/AudioDecoder.h"
#include "audio/linux/AudioOutput.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"

namespace engine {
namespace experimental {

namespace {
constexpr const char* kAudioCacheReadTask = "void engine::experimental::AudioCache::readDataTask()";
} // namespace

AudioCache::AudioCache() : _readGate(std::make_shared<ReadGate>()), _alive(std::make_shared<char>(0))
{
    _readGate->cache = this;
}

AudioCache::~AudioCache()
{
    _exitReadThread = true;
    {
        // Waits for a running read task; a queued one finds the gate empty and does nothing.
        std::lock_guard<std::mutex> lock(_readGate->mutex);
        _readGate->cache = nullptr;
    }
    if (_alBufferId) {
        ALContextScope scope(_context);
        alDeleteBuffers(1, &_alBufferId);
        alGetError();
    }
    for (char*& buffer : _queBuffers) {
        std::free(buffer);
        buffer = nullptr;
    }
}

std::function<void()> AudioCache::makeReadTask()
{
    std::shared_ptr<ReadGate> gate = _readGate;
    return [gate] {
        std::lock_guard<std::mutex> lock(gate->mutex);
        if (gate->cache)
            gate->cache->readDataTask();
    };
}

void AudioCache::fail()
{
    _queBufferFrames = 0;
    for (char*& buffer : _queBuffers) {
        std::free(buffer);
        buffer = nullptr;
    }
}

void AudioCache::readDataTask()
{
    AudioDecoder decoder;
    bool ok = false;
    do {
        if (!decoder.open(_fileFullPath)) {
            log("%s: ExtAudioFileOpenURL FAILED, Error = %ld", kAudioCacheReadTask, decoder.getErrorCode());
            break;
        }
        const int channels = decoder.getChannels();
        if (channels > 2) {
            log("%s: Unsupported Format, channel count is greater than stereo", kAudioCacheReadTask);
            break;
        }
        if (decoder.claimsMoreThanItHolds()) {
            log("AudioCache: %s: cannot play: %s", _fileFullPath.c_str(),
                decoder.describeEarlyEnd(0).c_str());
            break;
        }
        const int64_t frames = decoder.getFrameCount();
        if (frames <= 0) {
            log("%s: ExtAudioFileGetProperty(kExtAudioFileProperty_FileLengthFrames) FAILED, Error = %ld",
                kAudioCacheReadTask, 0L);
            break;
        }
        _bytesPerFrame = 2 * channels;
        _format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        _sampleRate = decoder.getSampleRate();
        _duration = static_cast<float>(static_cast<double>(frames) / _sampleRate);
        const int64_t dataSize = frames * _bytesPerFrame;

        if (dataSize > WHOLE_DECODE_LIMIT) {
            _dataSize = dataSize > INT32_MAX ? INT32_MAX : static_cast<int>(dataSize);
            _queBufferFrames = static_cast<int>(_sampleRate * QUEUEBUFFER_TIME_STEP);
            if (_queBufferFrames <= 0)
                _queBufferFrames = 1;
            _queBufferBytes = _queBufferFrames * _bytesPerFrame;
            bool allocated = true;
            for (int i = 0; i < QUEUEBUFFER_NUM; ++i) {
                _queBuffers[i] = static_cast<char*>(std::malloc(static_cast<size_t>(_queBufferBytes)));
                if (!_queBuffers[i]) {
                    allocated = false;
                    break;
                }
                int64_t got =
                    decoder.readFrames16(reinterpret_cast<int16_t*>(_queBuffers[i]), _queBufferFrames);
                _queBufferSize[i] = static_cast<ALsizei>(got * _bytesPerFrame);
            }
            if (!allocated || _queBufferSize[0] == 0) {
                log("AudioCache: %s: cannot play: %s", _fileFullPath.c_str(),
                    allocated ? "it holds no sound" : "out of memory");
                fail();
                break;
            }
            ok = true;
            break;
        }

        // Decoded whole, then copied into one OpenAL buffer: this OpenAL has no buffer that
        // plays from memory still being written.
        _dataSize = static_cast<int>(dataSize);
        std::vector<int16_t> pcm;
        try {
            pcm.resize(static_cast<size_t>(dataSize / 2));
        } catch (const std::bad_alloc&) {
            log("AudioCache: %s: cannot play: out of memory", _fileFullPath.c_str());
            break;
        }
        const int64_t chunkFrames =
            static_cast<int64_t>(_sampleRate * QUEUEBUFFER_TIME_STEP * QUEUEBUFFER_NUM);
        int64_t framesRead = 0;
        while (framesRead < frames && !_exitReadThread) {
            int64_t wanted = std::min(chunkFrames > 0 ? chunkFrames : frames, frames - framesRead);
            int64_t got = decoder.readFrames16(pcm.data() + framesRead * channels, wanted);
            if (got <= 0)
                break;
            framesRead += got;
            _bytesOfRead = framesRead * _bytesPerFrame;
        }
        if (_exitReadThread)
            break;
        if (framesRead == 0) {
            log("AudioCache: %s: cannot play: it holds no sound", _fileFullPath.c_str());
            break;
        }
        if (decoder.endedEarly(framesRead)) {
            log("AudioCache: %s: cannot play: %s", _fileFullPath.c_str(),
                decoder.describeEarlyEnd(framesRead).c_str());
            break;
        }
        if (framesRead < frames) {
            // A length that was only an estimate (MP3): keep what decoded.
            _dataSize = static_cast<int>(framesRead * _bytesPerFrame);
            _duration = static_cast<float>(static_cast<double>(framesRead) / _sampleRate);
        }
        ALContextScope scope(_context);
        alGetError();
        alGenBuffers(1, &_alBufferId);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            log("%s: attaching audio to buffer fail: %x", kAudioCacheReadTask, static_cast<unsigned>(error));
            _alBufferId = 0;
            break;
        }
        alBufferData(_alBufferId, _format, pcm.data(), _dataSize, _sampleRate);
        error = alGetError();
        if (error != AL_NO_ERROR) {
            log("%s: attaching audio to buffer fail: %x", kAudioCacheReadTask, static_cast<unsigned>(error));
            alDeleteBuffers(1, &_alBufferId);
            alGetError();
            _alBufferId = 0;
            break;
        }
        _bytesOfRead = _dataSize;
        ok = true;
    } while (false);
    std::fflush(stdout);

    if (ok && _queBufferFrames != 0) {
        _ready = true;
    } else {
        if (ok)
            _ready = true;
        _isLoadingFinished = true;
    }
    invokingPlayCallbacks();
    invokingLoadCallbacks();
}

void AudioCache::addPlayCallback(const std::function<void()>& callback)
{
    std::lock_guard<std::mutex> lock(_callbackMutex);
    if (_ready)
        callback();
    else if (!_isLoadingFinished)
        _callbacks.push_back(callback);
}

void AudioCache::invokingPlayCallbacks()
{
    std::lock_guard<std::mutex> lock(_callbackMutex);
    for (const std::function<void()>& callback : _callbacks)
        callback();
    _callbacks.clear();
}

void AudioCache::addLoadCallback(const std::function<void(bool)>& callback)
{
    if (!callback)
        return;
    // Read in the opposite order of the read task's writes (ready, then finished), so that a
    // finished decode is never taken for a failed one.
    const bool finished = _isLoadingFinished;
    const bool ready = _ready;
    if (ready)
        callback(true);
    else if (finished)
        callback(false);
    else
        _loadCallbacks.push_back(callback);
}

void AudioCache::invokingLoadCallbacks()
{
    if (!_scheduler)
        return;
    std::weak_ptr<char> alive = _alive;
    _scheduler->performFunctionInMainThread([this, alive] {
        if (!alive.lock())
            return;
        // A callback may uncache this very cache: take what is needed before calling any.
        const bool ready = _ready;
        std::vector<std::function<void(bool)>> callbacks;
        callbacks.swap(_loadCallbacks);
        for (const std::function<void(bool)>& callback : callbacks)
            callback(ready);
    });
}

} // namespace experimental
} // namespace engine
