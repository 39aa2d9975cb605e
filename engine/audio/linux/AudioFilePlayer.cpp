// AudioFilePlayer: streaming a decoded file through a queue of OpenAL buffers.
#include "audio/linux/AudioFilePlayer.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "audio/linux/AudioOutput.h"
#include "audio/linux/AudioSession.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"

namespace engine {

namespace {

// Streams one decoded audio file through an OpenAL source with a small set of reusable buffers.
// Buffers circulate between _freeBuffers and _queue: fillFreeBuffers decodes a chunk into a free
// one and queues it, the source plays it, and reclaimProcessed takes it back. The first play
// starts a thread that repeats this cycle while _playing holds, and posts the finish notice once
// both the data and the queue are used up. _mutex guards the playback state that this thread
// shares with the main thread. A player needs a successful initWithContentsOfFile before the other
// calls have a source to act on.
constexpr int kAudioFilePlayerBuffers = 4;
// A quarter of a second per buffer: a second of sound is queued at any time.
constexpr int kAudioFilePlayerChunksPerSecond = 4;
// Far shorter than the 250 ms a full buffer lasts, so a played buffer is refilled long before the
// other three run out.
constexpr std::chrono::milliseconds kAudioFilePlayerRefillPeriod{10};

// Every player shares one context on the music device, made with the first player and
// destroyed with the last.
std::mutex s_audioFilePlayerContextMutex;
ALCdevice* s_audioFilePlayerDevice = nullptr;
ALCcontext* s_audioFilePlayerContext = nullptr;
int s_audioFilePlayerUsers = 0;

// Counts a user only on success, so a caller that gets null must not release. A failed attempt
// leaves the globals untouched and the next player tries again.
ALCcontext* audioFilePlayerAcquireContext()
{
    std::lock_guard<std::mutex> lock(s_audioFilePlayerContextMutex);
    if (!s_audioFilePlayerContext) {
        std::vector<ALCint> attributes;
        ALCdevice* device = AudioOutput::openDevice(AudioOutput::OWNER_MUSIC, attributes);
        if (!device)
            return nullptr;
        ALCcontext* context = AudioOutput::createContext(device, attributes);
        if (!context) {
            AudioOutput::closeDevice(device);
            return nullptr;
        }
        s_audioFilePlayerDevice = device;
        s_audioFilePlayerContext = context;
    }
    ++s_audioFilePlayerUsers;
    return s_audioFilePlayerContext;
}

// Drops one user and tears down at zero; a call with no users left does nothing.
void audioFilePlayerReleaseContext()
{
    std::lock_guard<std::mutex> lock(s_audioFilePlayerContextMutex);
    if (s_audioFilePlayerUsers == 0 || --s_audioFilePlayerUsers > 0)
        return;
    // OpenAL refuses to destroy a context that is still current, so it is deselected first. The
    // context then goes before the device it was made on.
    if (alcGetCurrentContext() == s_audioFilePlayerContext)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(s_audioFilePlayerContext);
    AudioOutput::closeDevice(s_audioFilePlayerDevice);
    s_audioFilePlayerContext = nullptr;
    s_audioFilePlayerDevice = nullptr;
}

} // namespace

// The init step writes its reason without checking the pointer, so it gets a local string and the
// caller may pass null for `error`.
AudioFilePlayer* AudioFilePlayer::createWithContentsOfFile(const std::string& path, std::string* error)
{
    auto* player = new (std::nothrow) AudioFilePlayer();
    if (!player) {
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    std::string why;
    const bool made = player->initWithContentsOfFile(path, &why);
    if (!made && error)
        *error = why;
    return autoreleaseOrRelease(player, made);
}

// Null while no player holds the shared context.
ALCdevice* AudioFilePlayer::getMusicDevice()
{
    std::lock_guard<std::mutex> lock(s_audioFilePlayerContextMutex);
    return s_audioFilePlayerDevice;
}

bool AudioFilePlayer::initWithContentsOfFile(const std::string& path, std::string* error)
{
    _path = path;
    if (!_decoder.open(path)) {
        *error = _decoder.getError();
        return false;
    }
    _channels = _decoder.getChannels();
    // Only 16-bit mono and stereo formats are chosen below, so files with more channels are turned
    // away here.
    if (_channels > 2) {
        *error = "it has more than two channels";
        return false;
    }
    if (_decoder.claimsMoreThanItHolds()) {
        *error = "its header claims more sample data than the file holds";
        return false;
    }
    _sampleRate = _decoder.getSampleRate();
    _frames = std::max<int64_t>(_decoder.getFrameCount(), 0);
    _format = _channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // At 44100 Hz a chunk is 11025 frames, and in stereo _chunk holds 22050 samples. The lower
    // bound of 1 keeps a rate below 4 Hz from giving an empty chunk.
    _chunkFrames = std::max(_sampleRate / kAudioFilePlayerChunksPerSecond, 1);
    _chunk.assign(static_cast<size_t>(_chunkFrames) * _channels, 0);

    // A file that opens and yields nothing (some damaged Ogg files do) is not a sound.
    if (_decoder.readFrames16(_chunk.data(), std::min<int64_t>(_chunkFrames, 1024)) <= 0) {
        *error = "it holds no sound";
        return false;
    }
    // The probe above consumed frames, so the decoder goes back to the start; if it cannot seek,
    // opening the file again has the same effect.
    if (!_decoder.seek(0) && !_decoder.open(path)) {
        *error = _decoder.getError();
        return false;
    }

    _context = audioFilePlayerAcquireContext();
    if (!_context) {
        *error = "there is no sound device";
        return false;
    }
    // Set as soon as the context is acquired, so that the destructor gives the user count back
    // even when a later step here fails.
    _sharedContextHeld = true;
    {
        ALContextScope scope(_context, ALContextScope::Mode::Always);
        // Clears any older error, so that the checks below report only on the calls made here.
        alGetError();
        alGenSources(1, &_source);
        if (alGetError() != AL_NO_ERROR) {
            // Zero marks the source as absent, both for the destructor and for the guards at the
            // top of the playback methods.
            _source = 0;
            *error = "no OpenAL source is left";
            return false;
        }
        _buffers.assign(kAudioFilePlayerBuffers, 0);
        alGenBuffers(kAudioFilePlayerBuffers, _buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            // Without the clear, the destructor would pass names that were never generated to
            // alDeleteBuffers.
            _buffers.clear();
            *error = "no OpenAL buffers are left";
            return false;
        }
        _freeBuffers = _buffers;
        alSourcef(_source, AL_GAIN, _volume);
        // Music is not placed in space.
        alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    }

    _scheduler = FrameServices::getScheduler();
    // The observer holds only a weak reference, so the registration does not keep _alive going
    // after the player is destroyed.
    std::weak_ptr<char> alive = _alive;
    _interruptionObserver = AudioSession::getInstance()->addInterruptionObserver(
        [this, alive](AudioSession::InterruptionType type) {
            if (alive.lock())
                onInterruption(type == AudioSession::InterruptionType::Began);
        });
    return true;
}

// The order matters: no more interruptions, then no more refill thread, then the OpenAL objects,
// and the shared context last. It also cleans up after an init that stopped halfway, which is why
// each part is tested first.
AudioFilePlayer::~AudioFilePlayer()
{
    if (_interruptionObserver)
        AudioSession::getInstance()->removeInterruptionObserver(_interruptionObserver);
    {
        // The flag changes under the mutex so that the refill thread cannot test it, miss the
        // notification and then go to sleep.
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable())
        _thread.join();
    if (_context) {
        ALContextScope scope(_context, ALContextScope::Mode::Always);
        if (_source) {
            alSourceStop(_source);
            // A buffer still attached to a source cannot be deleted, so the queue is detached
            // before the buffers go.
            alSourcei(_source, AL_BUFFER, 0);
            alDeleteSources(1, &_source);
        }
        if (!_buffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
        alGetError();
    }
    if (_sharedContextHeld)
        audioFilePlayerReleaseContext();
}

// Does nothing more when the buffers are already full, so repeated calls are harmless. True means
// there is a source to play on, not that any data was queued.
bool AudioFilePlayer::prepareToPlay()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_context || !_source)
        return false;
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    fillFreeBuffers();
    _prepared = true;
    return true;
}

bool AudioFilePlayer::play()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_context || !_source)
            return false;
        ALContextScope scope(_context, ALContextScope::Mode::Always);
        _playing = true;
        _prepared = true;
        fillFreeBuffers();
        ensureSourceRunning();
        // The thread is started once and kept until the destructor; pause, stop and a finished
        // file only leave it idling on _playing.
        if (!_thread.joinable()) {
            try {
                _thread = std::thread(&AudioFilePlayer::refillThread, this);
            } catch (const std::system_error& failure) {
                log("AudioFilePlayer: cannot start the refill thread of %s: %s", _path.c_str(),
                    failure.what());
                // Without the thread nothing would refill the queue, so the start is undone rather
                // than letting the sound break off after about a second.
                _playing = false;
                alSourceStop(_source);
                return false;
            }
        }
    }
    _wake.notify_all();
    return true;
}

// The queue stays attached to the paused source, so ensureSourceRunning later resumes at the exact
// sample.
void AudioFilePlayer::pause()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_context || !_source)
        return;
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    _playing = false;
    alSourcePause(_source);
}

void AudioFilePlayer::stop()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_context || !_source)
        return;
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    // The position must be worked out before detachQueue, which stops the source and empties the
    // queue it is derived from.
    int64_t position = _position;
    if (!_queue.empty()) {
        ALint offset = 0;
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        position =
            state == AL_STOPPED ? _queue.back().startFrame + _queue.back().frames : _queue.front().startFrame;
        // The sample offset counts from the first queued buffer. With buffers of 11025 frames
        // starting at 22050 and 33075, an offset of 12000 passes the first, leaves 975 and gives
        // frame 34050.
        if (state != AL_STOPPED)
            for (const QueuedBuffer& queued : _queue) {
                if (offset < queued.frames) {
                    position = queued.startFrame + offset;
                    break;
                }
                offset -= static_cast<ALint>(queued.frames);
            }
    }
    _playing = false;
    _prepared = false;
    detachQueue();
    // Playback position and decoder move together, so the next fill starts at the frame where the
    // sound stopped.
    _position = position;
    _decodeFrame = position;
    _endOfData = false;
    _decoder.seek(position);
}

bool AudioFilePlayer::isPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _playing;
}

// Derived from the source while buffers are queued, and from _position otherwise. The result is a
// place in the file, not total time played: it starts over with each loop, since startFrame does.
double AudioFilePlayer::getCurrentTime() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_context || !_source || _sampleRate <= 0)
        return 0.0;
    if (_queue.empty())
        return static_cast<double>(_position) / _sampleRate;
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    ALint offset = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // A stopped source has played everything queued, and its offset reads as zero, so the end of
    // the last buffer is used instead.
    if (state == AL_STOPPED)
        return static_cast<double>(_queue.back().startFrame + _queue.back().frames) / _sampleRate;
    if (state == AL_INITIAL)
        return static_cast<double>(_queue.front().startFrame) / _sampleRate;
    // The offset counts from the start of the first buffer still queued.
    for (const QueuedBuffer& queued : _queue) {
        if (offset < queued.frames)
            return static_cast<double>(queued.startFrame + offset) / _sampleRate;
        offset -= static_cast<ALint>(queued.frames);
    }
    return static_cast<double>(_queue.back().startFrame + _queue.back().frames) / _sampleRate;
}

void AudioFilePlayer::setCurrentTime(double seconds)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_context || !_source || _sampleRate <= 0)
        return;
    // Written as a negated comparison so that NaN, like a negative time, becomes zero.
    if (!(seconds > 0.0))
        seconds = 0.0;
    int64_t frame = std::min<int64_t>(static_cast<int64_t>(seconds * _sampleRate), _frames);
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    // Sound already decoded belongs to the old position and has to be dropped before the decoder
    // moves.
    detachQueue();
    _decoder.seek(frame);
    _decodeFrame = frame;
    _position = frame;
    // The skipped frames count as part of this pass. A seek to the very end of a looping file
    // therefore still passes the check in beginAnotherPass and wraps to the start.
    _framesThisPass = frame;
    _endOfData = false;
    if (_playing) {
        fillFreeBuffers();
        ensureSourceRunning();
    } else {
        _prepared = false;
    }
}

double AudioFilePlayer::getDuration() const
{
    return _sampleRate > 0 ? static_cast<double>(_frames) / _sampleRate : 0.0;
}

float AudioFilePlayer::getVolume() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _volume;
}

void AudioFilePlayer::setVolume(float volume)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _volume = volume;
    if (!_context || !_source)
        return;
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    alSourcef(_source, AL_GAIN, volume);
    alGetError();
}

// The requested count, not the number of loops still to come.
int AudioFilePlayer::getNumberOfLoops() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _numberOfLoops;
}

void AudioFilePlayer::setNumberOfLoops(int loops)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _numberOfLoops = loops < -1 ? -1 : loops;
    // A file shorter than the queue is decoded to its end as soon as it is prepared, before a
    // loop count set after the load is known: the passes it now asks for follow what is queued.
    // (A file that failed to decode stays ended.)
    if (_endOfData && !_decodeError && beginAnotherPass())
        _endOfData = false;
}

// Reports false while paused or stopped, as the refill thread reclaims nothing then.
bool AudioFilePlayer::hasProcessedBuffers() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_context || !_source || !_playing)
        return false;
    ALContextScope scope(_context, ALContextScope::Mode::Always);
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    return processed > 0;
}

void AudioFilePlayer::refillThread()
{
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_quit) {
        // Waiting releases the mutex, which gives the main thread its chance to change state; the
        // pass below runs with it held again.
        _wake.wait_for(lock, kAudioFilePlayerRefillPeriod, [this] { return _quit; });
        if (_quit || !_playing)
            continue;
        ALContextScope scope(_context, ALContextScope::Mode::Always);
        // Reclaiming comes first because fillFreeBuffers can only use buffers already handed back.
        // It also removes played buffers before a restart, which would otherwise play them again.
        reclaimProcessed();
        fillFreeBuffers();
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            continue;
        if (!_queue.empty()) {
            // The source ran dry before the refill came: carry on where the data is.
            alSourcePlay(_source);
        } else if (_endOfData) {
            // Finished: nothing is queued and nothing is left to decode. The state is rewound so
            // that another play starts from the top with its full loop count, while this thread
            // stays for it.
            _playing = false;
            _prepared = false;
            _endOfData = false;
            _loopsDone = 0;
            _framesThisPass = 0;
            _decodeFrame = 0;
            _position = 0;
            _decoder.seek(0);
            // Read before the flag is cleared for the next run.
            bool successfully = !_decodeError;
            _decodeError = false;
            postFinished(successfully);
        }
    }
}

// OpenAL hands buffers back in the order they were queued, so each one matches the front of
// _queue, and its end becomes the new _position.
void AudioFilePlayer::reclaimProcessed()
{
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !_queue.empty()) {
        ALuint buffer = 0;
        alGetError();
        alSourceUnqueueBuffers(_source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            break;
        _position = _queue.front().startFrame + _queue.front().frames;
        _queue.pop_front();
        _freeBuffers.push_back(buffer);
    }
}

// Decodes until no buffer is free or the data ends. When a pass runs out with loops remaining, the
// next pass goes into the same queue, so there is no gap between them.
bool AudioFilePlayer::fillFreeBuffers()
{
    bool queuedAny = false;
    while (!_freeBuffers.empty() && !_endOfData) {
        int64_t got = _decoder.readFrames16(_chunk.data(), _chunkFrames);
        if (got <= 0) {
            // The flag outlives later passes and is reported with the finish notice.
            if (_decoder.endedEarly(_decodeFrame))
                _decodeError = true;
            if (beginAnotherPass())
                continue;
            _endOfData = true;
            break;
        }
        // The buffer leaves the free list only after it is queued, so a failure below does not
        // lose it.
        ALuint buffer = _freeBuffers.back();
        alGetError();
        // The size is in bytes: 11025 stereo frames take 11025 * 2 * 2 = 44100. The last chunk of
        // a pass may be shorter, hence `got` and not _chunkFrames.
        alBufferData(buffer, _format, _chunk.data(), static_cast<ALsizei>(got * _channels * sizeof(int16_t)),
                     _sampleRate);
        alSourceQueueBuffers(_source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            _endOfData = true;
            _decodeError = true;
            break;
        }
        _freeBuffers.pop_back();
        _queue.push_back({buffer, _decodeFrame, got});
        _decodeFrame += got;
        _framesThisPass += got;
        queuedAny = true;
    }
    return queuedAny;
}

// With _numberOfLoops at 2, _loopsDone goes 0, 1, 2 and the third request is refused, which makes
// three plays in all.
bool AudioFilePlayer::beginAnotherPass()
{
    // A pass that yielded nothing must not loop for ever.
    bool again = _framesThisPass > 0 && (_numberOfLoops < 0 || _loopsDone < _numberOfLoops);
    if (!again || !_decoder.seek(0))
        return false;
    ++_loopsDone;
    _decodeFrame = 0;
    _framesThisPass = 0;
    return true;
}

void AudioFilePlayer::ensureSourceRunning()
{
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Covers a new, paused or stopped source alike; one that is already playing is left alone,
    // because alSourcePlay would restart it.
    if (state != AL_PLAYING && !_queue.empty())
        alSourcePlay(_source);
}

void AudioFilePlayer::detachQueue()
{
    // The buffer attachment can only be changed on a source that is not playing, so the stop comes
    // first. Callers set _position and _decodeFrame themselves afterwards.
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    alGetError();
    for (const QueuedBuffer& queued : _queue)
        _freeBuffers.push_back(queued.buffer);
    _queue.clear();
}

// Called with _mutex held, so the delegate is reached through a posted task, where it can call
// back into the player without deadlock.
void AudioFilePlayer::postFinished(bool successfully)
{
    if (!_scheduler)
        return;
    std::weak_ptr<char> alive = _alive;
    _scheduler->performFunctionInMainThread([this, alive, successfully] {
        // _delegate is read when the task runs, so one detached in the meantime is not called.
        if (alive.lock() && _delegate)
            _delegate->audioPlayerDidFinishPlaying(this, successfully);
    });
}

// Must be entered without _mutex, as isPlaying and pause lock it themselves. The end of an
// interruption does not resume playback here; that is left to the delegate.
void AudioFilePlayer::onInterruption(bool began)
{
    // Like a phone's player, only a player that the interruption stopped hears of it.
    if (began) {
        if (!isPlaying())
            return;
        pause();
        _interruptedWhilePlaying = true;
        if (_delegate)
            _delegate->audioPlayerBeginInterruption(this);
    } else if (_interruptedWhilePlaying) {
        _interruptedWhilePlaying = false;
        if (_delegate)
            _delegate->audioPlayerEndInterruption(this);
    }
}

} // namespace engine
