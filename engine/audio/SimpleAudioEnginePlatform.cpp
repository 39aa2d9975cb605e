// engine::SimpleAudioEngine and CDBufferManager: the shared instance, the forwarding to manager
// and engine, and the mapping of effect files to sound ids.
#include "audio/SimpleAudioEnginePlatform.h"

#include <mutex>
#include <new>
#include <utility>

#include "foundation/base/Log.h"

namespace engine {

namespace {

// Keeps one shared engine that passes music calls to the audio manager and effect calls to the
// sound engine, using a table from file path to sound id in between. sharedEngine builds
// everything on first use: init captures the manager and its sound engine, then creates the table.
// The captured pointers are file-level state, so the forwarding methods check them and do nothing,
// or return a neutral value, once end has cleared them. The mutex covers creation, lookup and
// shutdown of the shared instance, not the forwarded calls.
std::recursive_mutex s_simpleAudioPlatformMutex;
// The shared engine and its buffer manager hold their references raw, so that nothing releases
// them at exit.
SimpleAudioEngine* s_simpleAudioShared = nullptr;
// This pointer and the sound engine below are borrowed, so they are just cleared; the buffer
// manager pointer owns a reference that has to be released.
CDAudioManager* s_simpleAudioManager = nullptr;
CDSoundEngine* s_simpleAudioSoundEngine = nullptr;
CDBufferManager* s_simpleAudioBufferManager = nullptr;

} // namespace

// ---- [CDBufferManager] --------------------------------------------------------------------------

CDBufferManager* CDBufferManager::create(CDSoundEngine* theSoundEngine)
{
    return createInitialised<CDBufferManager>(
        [&](CDBufferManager* manager) { return manager->initWithEngine(theSoundEngine); });
}

// A null engine is accepted, but then no file can be loaded. Calling this again forgets the
// mapping and restarts the ids at 0 without unloading anything from the engine.
bool CDBufferManager::initWithEngine(CDSoundEngine* theSoundEngine)
{
    _soundEngine = theSoundEngine;
    _loadedBuffers.clear();
    _loadedBuffers.reserve(64);
    _freedBuffers.clear();
    _nextBufferId = 0;
    return true;
}

// Ids stay small because released ones are used first. Loading A and B gives 0 and 1; after A is
// released, C gets 0 and the next new file gets 2.
int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    auto found = _loadedBuffers.find(filePath);
    if (found != _loadedBuffers.end())
        return found->second;
    // Tested after the lookup, so a loaded file is found even when `create` is false.
    if (!create || !_soundEngine)
        return CD_BUFFER_NONE;
    int soundId;
    if (!_freedBuffers.empty()) {
        soundId = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        soundId = _nextBufferId++;
    }
    // The path is recorded only after a successful load, so a file that failed is tried again on
    // the next request.
    if (_soundEngine->loadBuffer(soundId, filePath)) {
        _loadedBuffers[filePath] = soundId;
        return soundId;
    }
    // The unused id goes back on the list. If a load into id 2 fails, the next new file gets 2 and
    // not 3.
    _freedBuffers.push_back(soundId);
    return CD_BUFFER_NONE;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    // Passing false matters: releasing a file that was never loaded must not load it first.
    int soundId = bufferForFile(filePath, false);
    if (soundId == CD_BUFFER_NONE)
        return;
    // The engine pointer needs no check here, because an entry exists only after a load through
    // it.
    _soundEngine->unloadBuffer(soundId);
    _loadedBuffers.erase(filePath);
    _freedBuffers.push_back(soundId);
}

// ---- [SimpleAudioEngine] ------------------------------------------------------------------------

SimpleAudioEngine* SimpleAudioEngine::alloc()
{
    // The mutex has to be recursive: sharedEngine already holds it when it calls this on the same
    // thread.
    std::lock_guard<std::recursive_mutex> lock(s_simpleAudioPlatformMutex);
    // Tests the published pointer, which is still null while sharedEngine is building the first
    // instance, so that call gets through.
    ENGINE_FAIL_IF(s_simpleAudioShared, nullptr, "Attempted to allocate a second instance of a singleton.");
    return new (std::nothrow) SimpleAudioEngine();
}

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    std::lock_guard<std::recursive_mutex> lock(s_simpleAudioPlatformMutex);
    if (!s_simpleAudioShared) {
        // adopt takes over the new object's reference and detach hands it to the raw pointer once
        // init succeeds. On failure the RefPtr drops the half-made object, null is returned and
        // the next call starts over.
        auto created = RefPtr<SimpleAudioEngine>::adopt(alloc());
        if (created && created->init())
            s_simpleAudioShared = created.detach();
    }
    return s_simpleAudioShared;
}

SimpleAudioEngine* SimpleAudioEngine::existingSharedEngine()
{
    std::lock_guard<std::recursive_mutex> lock(s_simpleAudioPlatformMutex);
    return s_simpleAudioShared;
}

bool SimpleAudioEngine::init()
{
    // Nothing configures a mode first, so the manager starts in "music unless other audio".
    s_simpleAudioManager = CDAudioManager::sharedManager();
    if (!s_simpleAudioManager)
        return false;
    s_simpleAudioSoundEngine = s_simpleAudioManager->soundEngine();
    RefPtr<CDBufferManager> bufferManager = CDBufferManager::create(s_simpleAudioSoundEngine);
    // The static owns one reference. The exchange puts the new table in place before the previous
    // one, if any, is released, so a repeated init does not leak it.
    RefPtr<CDBufferManager>::adopt(std::exchange(s_simpleAudioBufferManager, bufferManager.detach())).reset();
    if (!s_simpleAudioBufferManager)
        return false;
    _mute = false;
    _enabled = true;
    return true;
}

void SimpleAudioEngine::end()
{
    std::lock_guard<std::recursive_mutex> lock(s_simpleAudioPlatformMutex);
    // Cleared before the manager shuts down, so a forwarding call arriving during the shutdown
    // finds null instead of an object being torn down.
    s_simpleAudioManager = nullptr;
    s_simpleAudioSoundEngine = nullptr;
    CDAudioManager::end();
    // Has to come before the shared instance is released: the destructor only sets this pointer to
    // null, and the reference it owns would be lost.
    RefPtr<CDBufferManager>::adopt(std::exchange(s_simpleAudioBufferManager, nullptr)).reset();
    RefPtr<SimpleAudioEngine>::adopt(std::exchange(s_simpleAudioShared, nullptr)).reset();
}

// Clears the captured pointers without releasing anything; end has released the buffer manager by
// then.
SimpleAudioEngine::~SimpleAudioEngine()
{
    s_simpleAudioManager = nullptr;
    s_simpleAudioSoundEngine = nullptr;
    s_simpleAudioBufferManager = nullptr;
}

CDAudioManager* SimpleAudioEngine::audioManager()
{
    return s_simpleAudioManager;
}

CDSoundEngine* SimpleAudioEngine::soundEngine()
{
    return s_simpleAudioSoundEngine;
}

CDBufferManager* SimpleAudioEngine::bufferManager()
{
    return s_simpleAudioBufferManager;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath)
{
    // This form loops, whereas the facade's playBackgroundMusic plays once by default.
    playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return s_simpleAudioManager && s_simpleAudioManager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return s_simpleAudioManager && s_simpleAudioManager->willPlayBackgroundMusic();
}

float SimpleAudioEngine::backgroundMusicVolume()
{
    return s_simpleAudioManager ? s_simpleAudioManager->backgroundMusic()->volume() : 0.0f;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    if (s_simpleAudioManager)
        s_simpleAudioManager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume()
{
    return s_simpleAudioSoundEngine ? s_simpleAudioSoundEngine->masterGain() : 0.0f;
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->setMasterGain(volume);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan,
                                     float gain)
{
    // Both pointers are null after end, so a late call through an old pointer held by a caller who
    // retained the object is refused.
    if (!s_simpleAudioBufferManager || !s_simpleAudioSoundEngine)
        return CD_PLAY_REFUSED;
    // An effect that was never preloaded is loaded here, so its first play bears the loading cost
    // that preloadEffect can move earlier.
    int soundId = s_simpleAudioBufferManager->bufferForFile(filePath, true);
    if (soundId == CD_BUFFER_NONE)
        return CD_PLAY_REFUSED;
    // A table id goes in and a source number comes out. The stop, pause and resume methods take
    // the source number, never the table id.
    return s_simpleAudioSoundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

void SimpleAudioEngine::stopEffect(ALuint soundId)
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(ALuint soundId)
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(ALuint soundId)
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->resumeAllSounds();
}

void SimpleAudioEngine::stopAllEffects()
{
    if (s_simpleAudioSoundEngine)
        s_simpleAudioSoundEngine->stopAllSounds();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The result is dropped, so a failed preload is not reported here; playEffect tries the load
    // again and returns the refusal.
    if (s_simpleAudioBufferManager)
        s_simpleAudioBufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    if (s_simpleAudioBufferManager)
        s_simpleAudioBufferManager->releaseBufferForFile(filePath);
}

void SimpleAudioEngine::setMute(bool muteValue)
{
    // Compares with the value last set through this object, not with the manager's own state, so a
    // repeated value is not forwarded.
    if (muteValue == _mute)
        return;
    _mute = muteValue;
    if (s_simpleAudioManager)
        s_simpleAudioManager->setMute(muteValue);
}

void SimpleAudioEngine::setEnabled(bool enabledValue)
{
    if (enabledValue == _enabled)
        return;
    _enabled = enabledValue;
    if (s_simpleAudioManager)
        s_simpleAudioManager->setEnabled(enabledValue);
}

CDSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    if (!s_simpleAudioBufferManager || !s_simpleAudioSoundEngine)
        return nullptr;
    // Shares the table with playEffect, so a file already loaded for playing is not loaded a
    // second time.
    int soundId = s_simpleAudioBufferManager->bufferForFile(filePath, true);
    if (soundId == CD_BUFFER_NONE)
        return nullptr;
    return s_simpleAudioSoundEngine->soundSourceForSound(soundId, 0);
}

} // namespace engine
