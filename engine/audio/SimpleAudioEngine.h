// simpleaudio::SimpleAudioEngine: the engine's plain audio interface, one background music track
// and any number of short effects, both addressed by file name. Every operation resolves the
// name to a full path through the file utilities and forwards to the platform-side singleton
// (engine::SimpleAudioEngine in SimpleAudioEnginePlatform.h), which drives the audio manager
// for music, the OpenAL sound engine for effects and a buffer manager mapping effect files to
// sound ids. Main thread only.
#pragma once

namespace engine {
namespace simpleaudio {

class SimpleAudioEngine {
public:
    // The singleton, made on first use (null only when that allocation failed). The platform
    // side is made by the first forwarded call.
    static SimpleAudioEngine* getInstance();
    // Deletes the instance and shuts the platform side down: loaded music, effects and all ids
    // are gone, and the next use starts from scratch.
    static void end();

    virtual void preloadBackgroundMusic(const char* filePath);
    // Plays once unless `loop` is set.
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    // The flag is not used: the music stops and stays loaded either way.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1; a value that is not a number becomes 1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamped to 0..1; a value that is not a number becomes 1.
    virtual void setEffectsVolume(float volume);
    // The OpenAL source now playing the effect, or 267312043 (nothing played: effects off, the
    // file cannot be loaded) or 267313068 (no source could be had).
    virtual unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f,
                                    float pan = 0.0f, float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    virtual ~SimpleAudioEngine();

protected:
    SimpleAudioEngine() = default;
};

} // namespace simpleaudio
} // namespace engine
