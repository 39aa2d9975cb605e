// studio::ComAudio: reading itself from a component description, starting and stopping as a
// playable, and the music and effect calls it passes to the audio engine.
#include "studio/components/ComAudio.h"

#include <new>

#include "audio/SimpleAudioEngine.h"
#include "studio/components/ComponentData.h"
#include "studio/readers/JsonValueHelper.h"

namespace studio {

namespace {

// The engine is asked for on every call instead of being kept in a member, so no component holds a
// pointer to it across end().
engine::simpleaudio::SimpleAudioEngine* audio()
{
    return engine::simpleaudio::SimpleAudioEngine::getInstance();
}

} // namespace

const std::string ComAudio::COMPONENT_NAME = "CCComAudio";

// Registers the creator under "ComAudio", which differs from COMPONENT_NAME, "CCComAudio". The
// second one is the component's default name and also the class name serialize compares with, so
// the two strings are not interchangeable.
engine::ObjectFactory::TInfo ComAudio::__Type("ComAudio",
                                              []() -> engine::Ref* { return ComAudio::create(); });

ComAudio::ComAudio()
{
    _name = COMPONENT_NAME;
}

ComAudio::~ComAudio() = default;

ComAudio* ComAudio::create()
{
    auto* component = new (std::nothrow) ComAudio();
    // The allocation does not throw, so component may be null here; the && keeps init from being
    // called on it.
    return engine::autoreleaseOrDelete(component, component && component->init());
}

bool ComAudio::init()
{
    return true;
}

void ComAudio::onEnter() {}

void ComAudio::onExit()
{
    stopBackgroundMusic(true);
    stopAllEffects();
}

void ComAudio::onAdd() {}

void ComAudio::onRemove()
{
    // Removal silences the same things as leaving the scene. When both events come, the second one
    // just repeats the stop calls.
    onExit();
}

bool ComAudio::serialize(void* record)
{
    const auto* data = static_cast<const ComponentData*>(record);
    if (!data)
        return false;
    // Becomes the answer for a description whose file name is empty: false for a JSON object, true
    // for a binary node.
    bool result = false;
    ComponentFile names;
    if (!readComponentFile(*data, 4, names))
        return false;
    bool loop = false;
    if (data->json) {
        loop = JsonValueHelper::getInstance()->getIntValue(*data->json, "loop", 0) != 0;
    } else {
        loop = componentInt(componentChildValue(data->loader, data->node, 5)) != 0;
        result = true;
    }
    // readComponentFile has succeeded by now, so className is not null and can stand in for a
    // missing component name.
    setName(names.componentName ? names.componentName : names.className);
    // A null file was already refused by readComponentFile, so the dereference holds and only an
    // empty name is left to test.
    if (!*names.file)
        return result;
    std::string path;
    if (!componentFilePath("ComAudio", names.file, path))
        return false;
    const std::string kind = names.className;
    if (kind == "CCBackgroundAudio") {
        preloadBackgroundMusic(path.c_str());
        // Must come after the preload, which resets _loop to false. With "loop" 1 in the file,
        // loop is true, the preload clears _loop, this line sets it again and the music then plays
        // looped.
        _loop = loop;
        playBackgroundMusic(path.c_str(), _loop);
    } else if (kind == COMPONENT_NAME) {
        // An effect is only loaded here and stays silent until start or playEffect, while
        // background music begins playing during the read.
        preloadEffect(path.c_str());
    } else {
        return false;
    }
    return true;
}

// ---- [The audio engine] -------------------------------------------------------------------------

void ComAudio::end()
{
    // Static call on the engine class: it ends the engine for the whole process, not just for this
    // component.
    engine::simpleaudio::SimpleAudioEngine::end();
}

void ComAudio::preloadBackgroundMusic(const char* path)
{
    audio()->preloadBackgroundMusic(path);
    // Remembering the path is what lets the overload without arguments play this file later.
    setFile(path);
    _loop = false;
}

void ComAudio::playBackgroundMusic(const char* path, bool loop)
{
    audio()->playBackgroundMusic(path, loop);
}

void ComAudio::playBackgroundMusic(const char* path)
{
    // Plays once and leaves _filePath and _loop as they were, so a later call without arguments
    // still plays the component's own file.
    audio()->playBackgroundMusic(path, false);
}

void ComAudio::playBackgroundMusic()
{
    audio()->playBackgroundMusic(_filePath.c_str(), _loop);
}

void ComAudio::stopBackgroundMusic(bool releaseData)
{
    audio()->stopBackgroundMusic(releaseData);
}

void ComAudio::stopBackgroundMusic()
{
    audio()->stopBackgroundMusic();
}

void ComAudio::pauseBackgroundMusic()
{
    audio()->pauseBackgroundMusic();
}

void ComAudio::resumeBackgroundMusic()
{
    audio()->resumeBackgroundMusic();
}

void ComAudio::rewindBackgroundMusic()
{
    audio()->rewindBackgroundMusic();
}

bool ComAudio::willPlayBackgroundMusic()
{
    return audio()->willPlayBackgroundMusic();
}

bool ComAudio::isBackgroundMusicPlaying()
{
    return audio()->isBackgroundMusicPlaying();
}

float ComAudio::getBackgroundMusicVolume()
{
    return audio()->getBackgroundMusicVolume();
}

void ComAudio::setBackgroundMusicVolume(float volume)
{
    audio()->setBackgroundMusicVolume(volume);
}

float ComAudio::getEffectsVolume()
{
    return audio()->getEffectsVolume();
}

void ComAudio::setEffectsVolume(float volume)
{
    audio()->setEffectsVolume(volume);
}

unsigned int ComAudio::playEffect(const char* path, bool loop)
{
    // The three constants are pitch, pan and gain: normal pitch, centred, full gain.
    return audio()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

unsigned int ComAudio::playEffect(const char* path)
{
    return audio()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

unsigned int ComAudio::playEffect()
{
    return audio()->playEffect(_filePath.c_str(), _loop, 1.0f, 0.0f, 1.0f);
}

void ComAudio::pauseEffect(unsigned int soundId)
{
    audio()->pauseEffect(soundId);
}

void ComAudio::pauseAllEffects()
{
    audio()->pauseAllEffects();
}

void ComAudio::resumeEffect(unsigned int soundId)
{
    audio()->resumeEffect(soundId);
}

void ComAudio::resumeAllEffects()
{
    audio()->resumeAllEffects();
}

void ComAudio::stopEffect(unsigned int soundId)
{
    audio()->stopEffect(soundId);
}

void ComAudio::stopAllEffects()
{
    audio()->stopAllEffects();
}

void ComAudio::preloadEffect(const char* path)
{
    audio()->preloadEffect(path);
    setFile(path);
    _loop = false;
}

void ComAudio::unloadEffect(const char* path)
{
    audio()->unloadEffect(path);
}

void ComAudio::setFile(const char* path)
{
    // Building a std::string from a null pointer is undefined, so null is stored as an empty path.
    _filePath = path ? path : "";
}

void ComAudio::start()
{
    // Each start overwrites the remembered id, so stop reaches the effect of the latest start.
    _startedSoundId = playEffect();
}

void ComAudio::stop()
{
    audio()->stopEffect(_startedSoundId);
}

} // namespace studio
