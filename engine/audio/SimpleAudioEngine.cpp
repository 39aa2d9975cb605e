// simpleaudio::SimpleAudioEngine: the facade's singleton, path resolution and clamping.
#include "audio/SimpleAudioEngine.h"

#include <string>

#include "audio/SimpleAudioEnginePlatform.h"
#include "platform/FileUtils.h"

namespace engine {
namespace simpleaudio {

namespace {

// Turns the facade's calls, which name files by C string, into calls on the platform singleton,
// which takes resolved full paths. A call fetches the platform object anew, so the first forwarded
// call creates it, and a call that gets null returns quietly or with a neutral value. Volumes are
// clamped on the way through, while an effect's pitch, pan and gain pass unchanged. The only state
// kept here is this pointer, owned by getInstance and end.
SimpleAudioEngine* s_simpleAudioFacade = nullptr;

// A name the file utilities cannot resolve becomes "", which then fails as an unloadable file.
std::string simpleAudioFullPath(const char* filePath)
{
    if (!filePath)
        return std::string();
    return FileUtils::getInstance()->fullPathForFilename(filePath);
}

// min first, then max: a value that is not a number fails the first comparison and becomes 1.
float simpleAudioClampVolume(float volume)
{
    float clamped = volume < 1.0f ? volume : 1.0f;
    // -0.25 passes the first step unchanged and becomes 0 here, while 1.7 has already been cut to
    // 1.
    return clamped > 0.0f ? clamped : 0.0f;
}

// The engine:: prefix is needed, because inside this namespace the plain name means the facade
// class. The result is null when the platform could not be initialised, so callers check it; the
// next call then tries to create it again.
engine::SimpleAudioEngine* simpleAudioPlatform()
{
    return engine::SimpleAudioEngine::sharedEngine();
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    if (!s_simpleAudioFacade)
        s_simpleAudioFacade = new SimpleAudioEngine();
    return s_simpleAudioFacade;
}

// Pointers obtained from getInstance dangle after this. The platform side is shut down even when
// no facade was ever made, since it can also be reached directly.
void SimpleAudioEngine::end()
{
    if (s_simpleAudioFacade) {
        delete s_simpleAudioFacade;
        // Without this reset the next getInstance would hand out the deleted object.
        s_simpleAudioFacade = nullptr;
    }
    // The qualified name reaches the platform class; a plain end() would call this function again
    // without stopping.
    engine::SimpleAudioEngine::end();
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath)
{
    if (auto* platform = simpleAudioPlatform())
        platform->preloadBackgroundMusic(simpleAudioFullPath(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    if (auto* platform = simpleAudioPlatform())
        platform->playBackgroundMusic(simpleAudioFullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool /*releaseData*/)
{
    if (auto* platform = simpleAudioPlatform())
        platform->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (auto* platform = simpleAudioPlatform())
        platform->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (auto* platform = simpleAudioPlatform())
        platform->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    if (auto* platform = simpleAudioPlatform())
        platform->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    auto* platform = simpleAudioPlatform();
    return platform && platform->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    auto* platform = simpleAudioPlatform();
    return platform && platform->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    auto* platform = simpleAudioPlatform();
    // Without a platform the answer is 0, which a caller cannot tell from a volume set to 0.
    return platform ? platform->backgroundMusicVolume() : 0.0f;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    if (auto* platform = simpleAudioPlatform())
        platform->setBackgroundMusicVolume(simpleAudioClampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    auto* platform = simpleAudioPlatform();
    return platform ? platform->effectsVolume() : 0.0f;
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    if (auto* platform = simpleAudioPlatform())
        platform->setEffectsVolume(simpleAudioClampVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                           float gain)
{
    auto* platform = simpleAudioPlatform();
    // This is the same code the platform returns when a file cannot be loaded, so callers have one
    // value to test for both cases.
    if (!platform)
        return CD_PLAY_REFUSED;
    return platform->playEffect(simpleAudioFullPath(filePath), loop, pitch, pan, gain);
}

// Takes the number playEffect returned, which names one playing source and not the file.
void SimpleAudioEngine::pauseEffect(unsigned int soundId)
{
    if (auto* platform = simpleAudioPlatform())
        platform->pauseEffect(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    if (auto* platform = simpleAudioPlatform())
        platform->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId)
{
    if (auto* platform = simpleAudioPlatform())
        platform->resumeEffect(soundId);
}

void SimpleAudioEngine::resumeAllEffects()
{
    if (auto* platform = simpleAudioPlatform())
        platform->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(unsigned int soundId)
{
    if (auto* platform = simpleAudioPlatform())
        platform->stopEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    if (auto* platform = simpleAudioPlatform())
        platform->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    if (auto* platform = simpleAudioPlatform())
        platform->preloadEffect(simpleAudioFullPath(filePath));
}

// The name goes through the same resolution as in playEffect and preloadEffect. The platform looks
// effects up by exact path, so an unresolved name would miss the loaded entry.
void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    if (auto* platform = simpleAudioPlatform())
        platform->unloadEffect(simpleAudioFullPath(filePath));
}

} // namespace simpleaudio
} // namespace engine
