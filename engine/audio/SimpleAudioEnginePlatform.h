// engine::SimpleAudioEngine: the platform side of the simple audio engine, a class-level shared
// instance that drives the audio manager (music), its sound engine (effects) and the buffer
// manager (CDBufferManager), which maps effect files to sound ids loaded into the sound engine.
// The facade simpleaudio::SimpleAudioEngine forwards to it with full paths. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "audio/CDAudioManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "foundation/base/Ref.h"

namespace engine {

class CDBufferManager : public Ref {
public:
    static CDBufferManager* create(CDSoundEngine* theSoundEngine);
    // The engine is not retained.
    bool initWithEngine(CDSoundEngine* theSoundEngine);

    // The sound id of the file, loading it into a fresh id when `create` is set; CD_BUFFER_NONE
    // when it is not loaded (or cannot be). Paths are keys exactly as given.
    int bufferForFile(const std::string& filePath, bool create);
    // Stops what plays it, empties its buffer and frees its id for the next new file.
    void releaseBufferForFile(const std::string& filePath);

private:
    friend struct engine::Creation;
    CDBufferManager() = default;

    std::unordered_map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    CDSoundEngine* _soundEngine = nullptr;
    int _nextBufferId = 0;
};

class SimpleAudioEngine : public Ref {
public:
    // The shared instance, made (with the audio manager and its sound engine) on first use.
    static SimpleAudioEngine* sharedEngine();
    // A second instance cannot be made: logs "Attempted to allocate a second instance of a
    // singleton." and gives null while the shared instance exists.
    static SimpleAudioEngine* alloc();
    // Shuts down: releases the buffer manager, the audio manager (and with it OpenAL) and the
    // shared instance.
    static void end();
    // The shared instance when one exists; never makes one.
    static SimpleAudioEngine* existingSharedEngine();

    ~SimpleAudioEngine() override;
    bool init();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    // Loops for ever.
    void playBackgroundMusic(const std::string& filePath);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    ALuint playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    ALuint playEffect(const std::string& filePath, bool loop);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);

    bool mute() const { return _mute; }
    void setMute(bool muteValue);
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabledValue);

    // An autoreleased handle on a source holding the file's sound, or null.
    CDSoundSource* soundSourceForFile(const std::string& filePath);

    // The objects captured when the shared instance was made (not retained here).
    static CDAudioManager* audioManager();
    static CDSoundEngine* soundEngine();
    static CDBufferManager* bufferManager();

private:
    SimpleAudioEngine() = default;

    bool _mute = false;
    bool _enabled = true;
};

} // namespace engine
