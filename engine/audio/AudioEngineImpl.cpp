// AudioEngineImpl: OpenAL start-up and teardown, instance start and end, the per-instance
// controls, the caches, and AudioEngineSessionHandler, which reattaches the context after
// audio-session interruptions.
//
// Sections: [SESSION HANDLER] [START-UP] [PLAYING] [CONTROLS] [CACHES]
#include "audio/AudioEngineImpl.h"

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/linux/AudioOutput.h"
#include "audio/linux/AudioSession.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FileUtils.h"
#include "platform/linux/PlatformApplication.h"

namespace engine {
namespace experimental {

namespace {

// Device and context sit at file scope because the session handler, which holds no pointer to the
// implementation, reattaches the context through them. Null means not open, and the destructor
// tests each one before closing it.
ALCdevice* s_ALDevice = nullptr;
ALCcontext* s_ALContext = nullptr;
// An interruption ended while the application was not active: the context is reattached when
// it becomes active.
bool s_audioEngineResumeOnActivation = false;

// These signatures are spelled out so that log messages name the full method.
constexpr const char* kAudioEngineImplInit = "bool engine::experimental::AudioEngineImpl::init()";
constexpr const char* kAudioEngineImplSetVolume =
    "void engine::experimental::AudioEngineImpl::setVolume(int, float)";
constexpr const char* kAudioEngineImplSetLoop =
    "void engine::experimental::AudioEngineImpl::setLoop(int, bool)";
constexpr const char* kAudioEngineImplPause = "bool engine::experimental::AudioEngineImpl::pause(int)";
constexpr const char* kAudioEngineImplResume = "bool engine::experimental::AudioEngineImpl::resume(int)";
constexpr const char* kAudioEngineImplGetTime =
    "float engine::experimental::AudioEngineImpl::getCurrentTime(int)";
constexpr const char* kAudioEngineImplSetTime =
    "bool engine::experimental::AudioEngineImpl::setCurrentTime(int, float)";

// ---- [SESSION HANDLER] --------------------------------------------------------------------------

class AudioEngineSessionHandler : public Ref {
public:
    bool init()
    {
        // Both observers capture this as a raw pointer, so the returned ids are kept and the
        // destructor must unregister them before the object goes.
        _sessionObserver = AudioSession::getInstance()->addInterruptionObserver(
            [this](AudioSession::InterruptionType type) { handleInterruption(type); });
        _applicationObserver = PlatformApplication::sharedApplication()->addObserver(
            ApplicationNotification::DidBecomeActive, [this] { handleDidBecomeActive(); });
        return true;
    }

    ~AudioEngineSessionHandler() override
    {
        AudioSession::getInstance()->removeInterruptionObserver(_sessionObserver);
        PlatformApplication::sharedApplication()->removeObserver(_applicationObserver);
    }

    // A start of interruption only detaches the context; context, sources and buffers stay alive.
    // An end reattaches at once when the application is active, and otherwise leaves the work to
    // handleDidBecomeActive through the flag.
    void handleInterruption(AudioSession::InterruptionType type)
    {
        if (type == AudioSession::InterruptionType::Began) {
            alcMakeContextCurrent(nullptr);
            return;
        }
        if (PlatformApplication::sharedApplication()->getApplicationState() != ApplicationState::Active) {
            s_audioEngineResumeOnActivation = true;
            return;
        }
        // The session is made active before the context becomes current again.
        AudioSession::getInstance()->setActive(true);
        alcMakeContextCurrent(s_ALContext);
    }

    void handleDidBecomeActive()
    {
        // Activations that follow no postponed interruption end leave the session and the context
        // alone.
        if (!s_audioEngineResumeOnActivation)
            return;
        s_audioEngineResumeOnActivation = false;
        AudioSession* session = AudioSession::getInstance();
        if (session->setCategory(AudioSession::CATEGORY_AMBIENT)) {
            session->setActive(true);
            alcMakeContextCurrent(s_ALContext);
        } else {
            log("Fail to set audio session.");
        }
    }

private:
    int _sessionObserver = 0;
    int _applicationObserver = 0;
};

// Holds its reference raw, so that nothing releases it at exit.
AudioEngineSessionHandler* s_AudioEngineSessionHandler = nullptr;

} // namespace

// ---- [START-UP] ---------------------------------------------------------------------------------

AudioEngineImpl::AudioEngineImpl() = default;

ALCdevice* AudioEngineImpl::getOpenALDevice()
{
    return s_ALDevice;
}

ALCcontext* AudioEngineImpl::getOpenALContext()
{
    return s_ALContext;
}

// Opens in order of dependence: device, context, sources, scheduler. A false return leaves
// whatever was already opened in place; the destructor checks each part separately, so it can undo
// a start that stopped at any of these steps.
bool AudioEngineImpl::init()
{
    // An allocation failure gives null instead of throwing; start-up then goes on without
    // interruption handling.
    s_AudioEngineSessionHandler = new (std::nothrow) AudioEngineSessionHandler();
    if (s_AudioEngineSessionHandler)
        s_AudioEngineSessionHandler->init();

    std::vector<ALCint> attributes;
    s_ALDevice = AudioOutput::openDevice(AudioOutput::OWNER_EXPERIMENTAL, attributes);
    if (!s_ALDevice)
        return false;
    s_ALContext = AudioOutput::createContext(s_ALDevice, attributes);
    if (!s_ALContext)
        return false;
    alcMakeContextCurrent(s_ALContext);

    ALContextScope scope(s_ALContext);
    // Clears any older error, so that the check below speaks only for alGenSources.
    alGetError();
    alGenSources(MAX_AUDIOINSTANCES, _alSources);
    ALenum error = alGetError();
    ENGINE_FAIL_IF(error != AL_NO_ERROR, false, "%s:generating sources fail! error = %x",
                   kAudioEngineImplInit, static_cast<unsigned>(error));
    // Tells the destructor that _alSources holds real source names which have to be deleted.
    _sourcesMade = true;
    for (ALuint source : _alSources)
        _alSourceUsed[source] = false;
    // Without a scheduler no instance could be watched or reported as started, so its absence
    // fails the start-up.
    _scheduler = FrameServices::getScheduler();
    return _scheduler != nullptr;
}

AudioEngineImpl::~AudioEngineImpl()
{
    // The timer goes first, so that update cannot be called on an object that is being torn down.
    if (_scheduler) {
        _scheduler->unschedule(schedule_selector(AudioEngineImpl::update), this);
        _scheduler = nullptr;
    }
    // Players still here (stopped, waiting for the next update) are deleted now, their stream
    // threads joined, before the sources and buffers they use go.
    for (auto& entry : _audioPlayers)
        entry.second->destroy();
    _audioPlayers.clear();
    if (s_ALContext) {
        {
            // The inner block ends this scope before the context it refers to is destroyed below.
            ALContextScope scope(s_ALContext);
            // Sources are deleted before the caches because OpenAL refuses to delete a buffer that
            // is still attached to a source.
            if (_sourcesMade)
                alDeleteSources(MAX_AUDIOINSTANCES, _alSources);
            _audioCaches.clear();
            alGetError();
        }
        // The context is detached from being current before it is destroyed.
        if (alcGetCurrentContext() == s_ALContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(s_ALContext);
        s_ALContext = nullptr;
    }
    // Covers a start that never got a context; after the branch above the table is already empty
    // and this does nothing.
    _audioCaches.clear();
    // The device closes after its context, since a device with a context left on it cannot be
    // closed.
    if (s_ALDevice) {
        AudioOutput::closeDevice(s_ALDevice);
        s_ALDevice = nullptr;
    }
    // Adopting takes over the one reference made by new, so the reset deletes the handler and
    // removes its observers. The static is nulled in the same step.
    RefPtr<AudioEngineSessionHandler>::adopt(std::exchange(s_AudioEngineSessionHandler, nullptr)).reset();
    // A postponed reattachment must not carry over to the next implementation.
    s_audioEngineResumeOnActivation = false;
}

// ---- [PLAYING] ----------------------------------------------------------------------------------

int AudioEngineImpl::play2d(const std::string& filePath, bool loop, float volume)
{
    if (!s_ALDevice)
        return AudioEngine::INVALID_AUDIO_ID;
    // The source is only chosen here and marked used further down, so a refusal in between leaves
    // it free.
    ALuint source = 0;
    bool found = false;
    for (ALuint candidate : _alSources) {
        if (!_alSourceUsed[candidate]) {
            source = candidate;
            found = true;
            break;
        }
    }
    if (!found)
        return AudioEngine::INVALID_AUDIO_ID;

    // A file known not to decode is refused at once.
    auto known = _audioCaches.find(filePath);
    // Finished but not ready means the decode failed. A decode still running passes this test, and
    // its instance waits for the result.
    if (known != _audioCaches.end() && known->second.isFinished() && !known->second.isReady())
        return AudioEngine::INVALID_AUDIO_ID;
    // Finds the file's cache or starts its decode. The pointer outlives later insertions, because
    // an unordered_map does not move its elements when it grows.
    AudioCache* cache = preload(filePath, nullptr);
    auto owned = std::make_unique<AudioPlayer>();
    AudioPlayer* player = owned.get();
    player->_alSource = source;
    player->_loop = loop;
    player->_volume = volume;
    player->_context = s_ALContext;

    // The counter moves on only at the end, so a refused play uses up no id: a first play gets 0,
    // a refused one gets -1, and the next accepted one gets 1.
    const int audioID = _currentAudioID;
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        _audioPlayers[audioID] = std::move(owned);
    }
    // The player must be in the table before this, since the callback may run on a worker straight
    // away and looks the id up. The lock is released by now because _play2d takes it too, and a
    // std::mutex cannot be locked twice by one thread.
    cache->addPlayCallback([this, cache, audioID] { _play2d(cache, audioID); });
    // A first decode can fail before the callback is queued, which drops it: the instance is
    // then discarded at the next update like any other that cannot start.
    if (cache->isFinished() && !cache->isReady())
        player->_removeByAudioEngine = true;

    _alSourceUsed[source] = true;
    // The timer runs only while players exist. At 0.05 seconds, about 20 calls a second, the end
    // of a sound is noticed up to roughly 0.05 seconds late.
    if (_lazyInitLoop) {
        _lazyInitLoop = false;
        _scheduler->schedule(schedule_selector(AudioEngineImpl::update), this, 0.05f, false);
    }
    ++_currentAudioID;
    return audioID;
}

// Holds the lock for the whole start, so that update cannot free the player on the main thread
// while a worker is still starting it.
void AudioEngineImpl::_play2d(AudioCache* cache, int audioID)
{
    std::lock_guard<std::mutex> lock(_threadMutex);
    auto it = _audioPlayers.find(audioID);
    // The instance was stopped and removed while its file was decoding, so there is nothing to
    // start.
    if (it == _audioPlayers.end())
        return;
    if (!cache->isReady()) {
        // The file did not decode: the instance can never start, so it is discarded at the next
        // update instead of holding its source for ever.
        it->second->_removeByAudioEngine = true;
        return;
    }
    if (it->second->play2d(cache)) {
        // The generation travels with the id because ids begin at 0 again in each implementation.
        // If the engine is ended and restarted before this task runs, an old id 0 could otherwise
        // mark the new instance 0 as playing.
        const unsigned int generation = AudioEngine::implementationGeneration();
        _scheduler->performFunctionInMainThread(
            [audioID, generation] { AudioEngine::instanceStarted(audioID, generation); });
    }
}

// Each tick sorts the players into three cases: marked for removal, which are dropped without a
// finish callback; played to the end, which are reported and then dropped; and the rest, which are
// left alone.
void AudioEngineImpl::update(float /*dt*/)
{
    // Walk a copy of the ids: a finish callback may play, stop or uncache, changing the table. It
    // may end the engine too, which then deletes this implementation once the walk is over.
    AudioEngine::callbacksBegin();
    std::vector<int> ids;
    ids.reserve(_audioPlayers.size());
    for (const auto& entry : _audioPlayers)
        ids.push_back(entry.first);

    for (int audioID : ids) {
        // Looked up afresh for each id, because a callback earlier in this walk may have changed
        // the table.
        auto it = _audioPlayers.find(audioID);
        if (it == _audioPlayers.end())
            continue;
        AudioPlayer* player = it->second.get();
        ALint state = AL_STOPPED;
        {
            // The scope covers the query alone, so it is closed before a finish callback runs.
            ALContextScope scope(s_ALContext);
            alGetSourcei(player->_alSource, AL_SOURCE_STATE, &state);
            alGetError();
        }
        // Only AL_STOPPED counts as an end in the second branch: a paused source reports AL_PAUSED
        // and one never started AL_INITIAL, so neither is taken for finished.
        if (player->_removeByAudioEngine) {
            // A stopped instance has already given its source back. Say instance 3 is stopped and
            // instance 4 takes that source before this tick: without the flag, the source would be
            // detached and marked free while 4 is using it.
            if (!player->_sourceReturned) {
                // A start that failed half way may have left buffers on the source.
                player->detachSource();
                player->_sourceReturned = true;
                _alSourceUsed[player->_alSource] = false;
            }
            AudioEngine::dropInstance(audioID);
            // Freed outside the lock: its destructor joins the stream thread.
            std::unique_ptr<AudioPlayer> gone;
            {
                std::lock_guard<std::mutex> lock(_threadMutex);
                gone = std::move(_audioPlayers[audioID]);
                _audioPlayers.erase(audioID);
            }
        } else if (player->_ready && state == AL_STOPPED) {
            // Played to its end: the source goes back first, so the callback may play again.
            player->detachSource();
            player->_sourceReturned = true;
            _alSourceUsed[player->_alSource] = false;
            // Called through a copy, since the callback may itself replace the stored one with
            // setFinishCallback.
            std::function<void(int, const std::string&)> callback = player->_finishCallbak;
            if (callback) {
                const std::string* path = AudioEngine::instanceFilePath(audioID);
                // The path is copied while the instance is still known to AudioEngine, so the text
                // stays valid whatever the callback does to that record.
                std::string file = path ? *path : std::string();
                callback(audioID, file);
            }
            AudioEngine::dropInstance(audioID);
            // The earlier iterator may be invalid now, as a play inside the callback can make the
            // table grow. Comparing the pointer confirms that the entry still holds this same
            // player.
            auto again = _audioPlayers.find(audioID);
            std::unique_ptr<AudioPlayer> gone;
            if (again != _audioPlayers.end() && again->second.get() == player) {
                std::lock_guard<std::mutex> lock(_threadMutex);
                gone = std::move(again->second);
                _audioPlayers.erase(again);
            }
        }
    }

    // With the last player gone the timer stops, and the flag tells the next play2d to start it
    // again.
    if (_audioPlayers.empty() && !_lazyInitLoop) {
        _lazyInitLoop = true;
        _scheduler->unschedule(schedule_selector(AudioEngineImpl::update), this);
    }
    AudioEngine::callbacksDone();
}

// ---- [CONTROLS] ---------------------------------------------------------------------------------

AudioPlayer* AudioEngineImpl::findPlayer(int audioID)
{
    auto it = _audioPlayers.find(audioID);
    return it == _audioPlayers.end() ? nullptr : it->second.get();
}

// The value is stored in every case; the source is touched only once the player is ready.
void AudioEngineImpl::setVolume(int audioID, float volume)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return;
    player->_volume = volume;
    if (!player->_ready)
        return;
    ALContextScope scope(s_ALContext);
    alSourcef(player->_alSource, AL_GAIN, volume);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s: audio id = %d, error = %x", kAudioEngineImplSetVolume, audioID,
            static_cast<unsigned>(error));
    }
}

void AudioEngineImpl::setLoop(int audioID, bool loop)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return;
    if (!player->_ready) {
        player->_loop = loop;
        return;
    }
    // A streaming source plays from a queue of buffers, and AL_LOOPING would repeat just that
    // queue instead of the file, so the player handles the loop itself.
    if (player->_streamingSource) {
        player->setLoop(loop);
        return;
    }
    ALContextScope scope(s_ALContext);
    alSourcei(player->_alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s: audio id = %d, error = %x", kAudioEngineImplSetLoop, audioID, static_cast<unsigned>(error));
    }
}

// True means the id has a player and OpenAL reported no error.
bool AudioEngineImpl::pause(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return false;
    ALContextScope scope(s_ALContext);
    alSourcePause(player->_alSource);
    ALenum error = alGetError();
    ENGINE_FAIL_IF(error != AL_NO_ERROR, false, "%s: audio id = %d, error = %x", kAudioEngineImplPause,
                   audioID, static_cast<unsigned>(error));
    return true;
}

bool AudioEngineImpl::resume(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return false;
    ALContextScope scope(s_ALContext);
    // On a paused source this continues from where it stopped. On one already playing, OpenAL
    // starts again from the beginning, so the call is meant for paused instances.
    alSourcePlay(player->_alSource);
    ALenum error = alGetError();
    ENGINE_FAIL_IF(error != AL_NO_ERROR, false, "%s: audio id = %d, error = %x", kAudioEngineImplResume,
                   audioID, static_cast<unsigned>(error));
    return true;
}

void AudioEngineImpl::stop(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return;
    player->destroy();
    // The source is free at once; the player itself leaves at the next update.
    if (!player->_sourceReturned) {
        // The flag makes a repeated stop harmless to a later play that has meanwhile taken the
        // same source.
        player->_sourceReturned = true;
        _alSourceUsed[player->_alSource] = false;
    }
}

// Every player is destroyed first, so all sources can be marked free together. The entries stay in
// the table, which keeps this loop valid; update removes them.
void AudioEngineImpl::stopAll()
{
    for (auto& entry : _audioPlayers) {
        entry.second->destroy();
        entry.second->_sourceReturned = true;
    }
    for (ALuint source : _alSources)
        _alSourceUsed[source] = false;
}

// The length comes from the cache, so it is available only after the player has been given one and
// is ready.
float AudioEngineImpl::getDuration(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player || !player->_ready || !player->_audioCache)
        return AudioEngine::TIME_UNKNOWN;
    return player->_audioCache->_duration;
}

float AudioEngineImpl::getCurrentTime(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player || !player->_ready)
        return 0.0f;
    // For a queued source OpenAL counts the offset within the buffers now in the queue, so the
    // player has to supply the position in the file.
    if (player->_streamingSource)
        return player->getTime();
    ALContextScope scope(s_ALContext);
    ALfloat seconds = 0.0f;
    alGetSourcef(player->_alSource, AL_SEC_OFFSET, &seconds);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s, audio id:%d,error code:%x", kAudioEngineImplGetTime, audioID, static_cast<unsigned>(error));
    }
    // After a failed query this is still the initial 0.
    return seconds;
}

bool AudioEngineImpl::setCurrentTime(int audioID, float time)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player || !player->_ready)
        return false;
    if (player->_streamingSource)
        return player->setTime(time);
    AudioCache* cache = player->_audioCache;
    // Read once, so that both comparisons below use the same figure while a worker may still be
    // adding data.
    const int64_t decoded = cache->_bytesOfRead.load();
    // While decoding is incomplete, a seek may reach only data already there. With 4 bytes per
    // frame at 44100 Hz, 2 seconds needs 4 * 2 * 44100 = 352800 bytes: with 300000 decoded the
    // seek is refused, with 400000 it goes through. Once everything is decoded this check no
    // longer applies.
    ENGINE_FAIL_IF(decoded != cache->_dataSize &&
                       static_cast<double>(decoded) <
                           static_cast<double>(cache->_bytesPerFrame) * time * cache->_sampleRate,
                   false, "%s: audio id = %d", kAudioEngineImplSetTime, audioID);
    ALContextScope scope(s_ALContext);
    alSourcef(player->_alSource, AL_SEC_OFFSET, time);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("%s: audio id = %d, error = %x", kAudioEngineImplSetTime, audioID, static_cast<unsigned>(error));
    }
    return true;
}

void AudioEngineImpl::setFinishCallback(int audioID,
                                        const std::function<void(int, const std::string&)>& callback)
{
    // A new callback replaces the earlier one; an id without a player is ignored.
    if (AudioPlayer* player = findPlayer(audioID))
        player->_finishCallbak = callback;
}

// ---- [CACHES] -----------------------------------------------------------------------------------

AudioCache* AudioEngineImpl::preload(const std::string& filePath, std::function<void(bool)> callback)
{
    AudioCache* cache;
    // The key is the path as the caller wrote it, so two spellings of one file get separate
    // caches. An entry whose decode failed is found here too and is not decoded again.
    auto it = _audioCaches.find(filePath);
    if (it != _audioCaches.end()) {
        cache = &it->second;
    } else {
        // Built in place inside the table, because the read task and waiting plays refer to the
        // cache by address.
        cache = &_audioCaches.try_emplace(filePath).first->second;
        // Path, context and scheduler are set before the task is submitted, since a worker may
        // begin decoding immediately.
        cache->setFullPath(FileUtils::getInstance()->fullPathForFilename(filePath));
        cache->setOpenALContext(s_ALContext);
        cache->setScheduler(_scheduler);
        AudioEngine::submitTask(cache->makeReadTask());
    }
    if (callback)
        cache->addLoadCallback(callback);
    return cache;
}

void AudioEngineImpl::uncache(const std::string& filePath)
{
    // Forgets a failed decode as well, so the next play or preload of this path tries the file
    // again. An unknown path changes nothing.
    _audioCaches.erase(filePath);
}

void AudioEngineImpl::uncacheAll()
{
    _audioCaches.clear();
}

} // namespace experimental
} // namespace engine
