// ComAudio: the editor's audio component. A node carries it to play one sound file, as the
// background music or as an effect, through the simple audio engine; as a playable it is started
// and stopped like the scene's other playable parts. The audio engine is one for the process, so
// stopping music or effects from one component stops them for every user.
#pragma once

#include <string>

#include "foundation/base/ObjectFactory.h"
#include "scene/Component.h"
#include "scene/particles/PlayableProtocol.h"

namespace studio {

class ComAudio : public engine::Component, public engine::PlayableProtocol {
public:
    static const std::string COMPONENT_NAME;
    static engine::ObjectFactory::TInfo __Type;

    static ComAudio* create();

    bool init() override;
    // `data` is a ComponentData: a JSON component object or an old-binary-tree node.
    bool serialize(void* data) override;
    void onEnter() override;
    // Stops the music (its data released) and every effect.
    void onExit() override;
    void onAdd() override;
    void onRemove() override;

    // Plays the file as an effect with the loop flag and remembers the effect; stop stops only it.
    void start() override;
    void stop() override;

    void end();
    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop);
    void playBackgroundMusic(const char* path);
    void playBackgroundMusic();
    void stopBackgroundMusic(bool releaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* path, bool loop);
    unsigned int playEffect(const char* path);
    unsigned int playEffect();
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    // Both preloads make the file this component's and clear the loop flag.
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);

    void setFile(const char* path);
    const char* getFile() const { return _filePath.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    unsigned int getStartedSoundId() const { return _startedSoundId; }

protected:
    ComAudio();
    ~ComAudio() override;

private:
    std::string _filePath;
    bool _loop = false;
    unsigned int _startedSoundId = 0;
};

} // namespace studio
