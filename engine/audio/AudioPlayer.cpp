// AudioPlayer: starting a sound, the stream thread's refills, and stopping.
#include "audio/AudioPlayer.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <system_error>
#include <vector>

#include "audio/AudioCache.h"
#include "audio/linux/AudioDecoder.h"
#include "audio/linux/AudioOutput.h"
#include "foundation/base/Log.h"

namespace engine {
namespace experimental {

namespace {
constexpr const char* kAudioPlayerPlay2d =
    "bool engine::experimental::AudioPlayer::play2d(engine::experimental::AudioCache *)";
constexpr const char* kAudioPlayerRotate = "void engine::experimental::AudioPlayer::rotateBufferThread(int)";
// The longest the stream thread sleeps between two looks at the source. The queued chunks must
// last longer than this, or the source runs dry before it is refilled.
constexpr std::chrono::milliseconds kAudioPlayerRefillSleep{75};
} // namespace

AudioPlayer::AudioPlayer() = default;

// Only a player that got as far as owning stream buffers has anything to undo here; one playing
// the cache's buffer leaves that buffer alone.
AudioPlayer::~AudioPlayer()
{
    if (_streamingSource) {
        {
            std::lock_guard<std::mutex> lock(_sleepMutex);
            // Set under the lock so that the stream thread cannot miss the wake-up between testing
            // the flag and going to sleep. The lock is let go before the join, because the thread
            // needs it to leave its wait.
            _isDestroyed = true;
        }
        _sleepCondition.notify_all();
        // Null when the thread could not be started. The join comes before the buffers are
        // deleted, since the thread may still be filling one of them.
        if (_rotateBufferThread) {
            if (_rotateBufferThread->joinable())
                _rotateBufferThread->join();
            delete _rotateBufferThread;
            _rotateBufferThread = nullptr;
        }
        ALContextScope scope(_context);
        // OpenAL refuses to delete a buffer still attached to a source, so destroy or detachSource
        // has to have emptied the source by now.
        alDeleteBuffers(3, _bufferIds);
        alGetError();
    }
}

bool AudioPlayer::play2d(AudioCache* cache)
{
    // Everything happens under the sleep lock: a player stopped meanwhile (whose source the
    // engine may already have given to another player) must not touch the source at all.
    std::lock_guard<std::mutex> lock(_sleepMutex);
    if (!cache->_ready || _isDestroyed) {
        _removeByAudioEngine = true;
        return false;
    }
    _audioCache = cache;
    _context = cache->_context;
    ALContextScope scope(_context);
    // The source may come from an earlier player, so its buffer, pitch, gain and looping are all
    // set afresh.
    alSourcei(_alSource, AL_BUFFER, 0);
    alSourcef(_alSource, AL_PITCH, 1.0f);
    alSourcef(_alSource, AL_GAIN, _volume);
    // Stays off for streams: a looping source never reports its buffers as processed, so nothing
    // would be refilled. The stream thread loops by seeking back to the start instead.
    alSourcei(_alSource, AL_LOOPING, AL_FALSE);

    if (cache->_queBufferFrames != 0) {
        alGetError();
        alGenBuffers(3, _bufferIds);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            log("%s:alGenBuffers error code:%x", kAudioPlayerPlay2d, static_cast<unsigned>(error));
            // _streamingSource is still false here, so the destructor will not try to delete these
            // names.
            _bufferIds[0] = _bufferIds[1] = _bufferIds[2] = 0;
            _removeByAudioEngine = true;
            return false;
        }
        for (int i = 0; i < 3; ++i)
            alBufferData(_bufferIds[i], cache->_format, cache->_queBuffers[i], cache->_queBufferSize[i],
                         cache->_sampleRate);
        // From here on the destructor owns the cleanup of the three buffers, also when starting
        // the thread fails below.
        _streamingSource = true;
        // These copies must be complete before the thread is made, because it reads the path and
        // the frame sizes before it first takes the lock.
        _streamPath = cache->_fileFullPath;
        _streamFormat = cache->_format;
        _streamSampleRate = cache->_sampleRate;
        _streamBytesPerFrame = cache->_bytesPerFrame;
        _streamChunkFrames = cache->_queBufferFrames;
        _streamDuration = cache->_duration;
        alSourceQueueBuffers(_alSource, 3, _bufferIds);
        try {
            // The three chunks of the cache are queued already: the thread goes on after them.
            // It starts refilling once this lock is released.
            _rotateBufferThread =
                new std::thread(&AudioPlayer::rotateBufferThread, this, 3 * cache->_queBufferFrames);
        } catch (const std::system_error&) {
            _rotateBufferThread = nullptr;
            _removeByAudioEngine = true;
            return false;
        } catch (const std::bad_alloc&) {
            _rotateBufferThread = nullptr;
            _removeByAudioEngine = true;
            return false;
        }
    } else {
        if (_loop)
            alSourcei(_alSource, AL_LOOPING, AL_TRUE);
        alSourcei(_alSource, AL_BUFFER, static_cast<ALint>(cache->_alBufferId));
    }
    // Clears any older error, so that the check below reports on alSourcePlay alone.
    alGetError();
    alSourcePlay(_alSource);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s:alSourcePlay error code:%x", kAudioPlayerPlay2d, static_cast<unsigned>(error));
        _removeByAudioEngine = true;
        return false;
    }
    _ready = true;
    return true;
}

// Body of the stream thread. It opens its own decoder, skips the frames already queued, then wakes
// regularly to replace each played buffer with the next chunk until the player is destroyed or the
// file ends.
void AudioPlayer::rotateBufferThread(int offsetFrame)
{
    AudioDecoder decoder;
    ENGINE_FAIL_IF(!decoder.open(_streamPath), , "%s: ExtAudioFileOpenURL FAILED, Error = %ld",
                   kAudioPlayerRotate, decoder.getErrorCode());
    if (offsetFrame != 0)
        decoder.seek(offsetFrame);
    // Samples are 16 bits wide: 4 bytes per frame give 2 channels, so a chunk of 1000 frames needs
    // 2000 samples. A result of 0 is raised to 1 to keep the chunk from being empty.
    const int channels = _streamBytesPerFrame / 2;
    std::vector<int16_t> chunk(static_cast<size_t>(_streamChunkFrames) * (channels > 0 ? channels : 1));

    // Opening and seeking are done before this, so slow file access at the start does not hold up
    // play2d or destroy.
    std::unique_lock<std::mutex> lock(_sleepMutex);
    while (!_isDestroyed) {
        ALContextScope scope(_context);
        ALint state = AL_STOPPED;
        alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            ALint processed = 0;
            alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                // A position set by setTime replaces the usual advance for this chunk: 2.5 seconds
                // at 44100 Hz seeks to frame 110250.
                if (_timeDirty) {
                    _timeDirty = false;
                    decoder.seek(static_cast<int64_t>(_currTime.load() * _streamSampleRate));
                } else {
                    // One step per played buffer. With a duration of 10.0, a sum of 10.03 becomes
                    // 0.0 when looping and 10.0 otherwise.
                    float time = _currTime.load() + AudioCache::QUEUEBUFFER_TIME_STEP;
                    if (time > _streamDuration)
                        time = _loop ? 0.0f : _streamDuration;
                    _currTime = time;
                }
                int64_t got = decoder.readFrames16(chunk.data(), _streamChunkFrames);
                // Nothing left to read. Without looping the stream ends, and the chunks still
                // queued play out because none has been taken off. With looping it reads again
                // from frame 0, and a second empty read ends it too.
                if (got <= 0) {
                    if (!_loop) {
                        _isDestroyed = true;
                        break;
                    }
                    decoder.seek(0);
                    got = decoder.readFrames16(chunk.data(), _streamChunkFrames);
                    if (got <= 0) {
                        _isDestroyed = true;
                        break;
                    }
                }
                // Unqueued only once new data is at hand. A short last read uploads just the
                // frames it got, not the whole chunk.
                ALuint buffer = 0;
                alSourceUnqueueBuffers(_alSource, 1, &buffer);
                alBufferData(buffer, _streamFormat, chunk.data(),
                             static_cast<ALsizei>(got * _streamBytesPerFrame), _streamSampleRate);
                alSourceQueueBuffers(_alSource, 1, &buffer);
            }
            alGetError();
        }
        if (_isDestroyed)
            break;
        // Gives up the lock while asleep, which is when destroy can get in; a notification ends
        // the sleep early.
        _sleepCondition.wait_for(lock, kAudioPlayerRefillSleep);
    }
}

// Does not wait for the stream thread, which is joined in the destructor.
void AudioPlayer::destroy()
{
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        _isDestroyed = true;
        ALContextScope scope(_context);
        // The stop comes first because OpenAL does not let the buffer of a playing source be
        // changed.
        alSourceStop(_alSource);
        alSourcei(_alSource, AL_BUFFER, 0);
        alGetError();
        // Players that never started are dropped too, once the engine's next update sees them.
        _removeByAudioEngine = true;
        _ready = false;
    }
    if (_streamingSource)
        _sleepCondition.notify_all();
}

// Sets none of the flags, so it does not by itself end the stream thread or mark the player for
// removal.
void AudioPlayer::detachSource()
{
    std::lock_guard<std::mutex> lock(_sleepMutex);
    ALContextScope scope(_context);
    alSourceStop(_alSource);
    alSourcei(_alSource, AL_BUFFER, 0);
    alGetError();
}

// Only stores the flag. The stream thread reads it at each end of file, while play2d reads it once
// for a sound played from the cache's buffer.
bool AudioPlayer::setLoop(bool loop)
{
    if (_isDestroyed)
        return false;
    _loop = loop;
    return true;
}

bool AudioPlayer::setTime(float time)
{
    // Written as negated comparisons so that NaN is refused as well. The duration stays 0 for a
    // player that does not stream, which refuses every time; with a duration of 10.0, 9.9 is
    // accepted and 10.0 is not.
    if (!(time >= 0.0f) || _isDestroyed || !(time < _streamDuration))
        return false;
    // The position is stored before the flag, so a thread that sees the flag reads the new
    // position. The chunks already queued are heard first.
    _currTime = time;
    _timeDirty = true;
    return true;
}

} // namespace experimental
} // namespace engine
