// CDAudioManager: the process-wide owner of the simple audio engine's audio. It picks the audio
// session's category from a mode, makes and owns the effects engine (CDSoundEngine), keeps two
// long-audio channels for streamed music and plays the background music on channel 0, drops and
// restores the OpenAL context around audio-session interruptions, and can follow the
// application's resign/activate cycle.
//
// CDLongAudioSource: one music channel, a wrapper around the platform audio player
// (AudioFilePlayer) with its own play, pause, stop, volume, mute and enable state.
//
// Main thread, except initAsynchronously, which makes the manager on a background thread.
#pragma once

#include <string>

#include "audio/CDSoundEngine.h"
#include "audio/linux/AudioFilePlayer.h"
#include "audio/linux/AudioSession.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"

namespace engine {

// Modes come from callers as plain numbers (any value above 4 acts as 2), hence the fixed type.
enum tAudioManagerMode : int {
    CD_MODE_EFFECTS_ONLY = 0,
    CD_MODE_EFFECTS_AND_MUSIC = 1,
    CD_MODE_MUSIC_UNLESS_OTHER_AUDIO = 2,
    CD_MODE_MEDIA_PLAYBACK = 3,
    CD_MODE_PLAY_AND_RECORD = 4,
};

enum tAudioManagerResignBehavior : int {
    CD_RESIGN_IGNORE = 0,
    CD_RESIGN_SUSPEND = 1,
    CD_RESIGN_STOP = 2,
};

enum tAudioManagerState : int {
    CD_MANAGER_UNINITIALISED = 0,
    CD_MANAGER_INITIALISING = 1,
    CD_MANAGER_READY = 2,
};

enum tLongAudioSourceState : int {
    CD_LAS_EMPTY = 0,
    CD_LAS_LOADED = 1,
};

constexpr int kASC_Left = 0;
constexpr int kASC_Right = 1;

constexpr const char* kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";

class CDLongAudioSource;

class CDLongAudioSourceDelegate {
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* /*audioSource*/) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* /*audioSource*/) {}
};

class CDLongAudioSource : public Ref, public CDAudioInterruptProtocol, public AudioFilePlayerDelegate {
public:
    static CDLongAudioSource* create();
    bool init();
    ~CDLongAudioSource() override;

    // Loading the file already loaded restarts it from the beginning (pause, then rewind).
    // A file the player cannot open leaves the channel loaded but silent (one log line).
    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    // Always starts playback, from the beginning.
    void rewind();
    // Does nothing after stop: a stop is final until the next play.
    void resume();
    bool isPlaying();

    float volume() const { return _volume; }
    void setVolume(float newVolume);
    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    // Disabling pauses the player and moves it to its start without starting it again.
    void setEnabled(bool enabledValue) override;
    int numberOfLoops() const { return _numberOfLoops; }
    void setNumberOfLoops(int loops);
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    CDLongAudioSourceDelegate* delegate() const { return _delegate; }
    // Not retained.
    void setDelegate(CDLongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool paused() const { return _paused; }
    AudioFilePlayer* audioSourcePlayer() const { return _audioSourcePlayer; }
    const std::string& audioSourceFilePath() const { return _audioSourceFilePath; }
    int state() const { return _state; }

    // The player's notices.
    void audioPlayerDidFinishPlaying(AudioFilePlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(AudioFilePlayer* player) override;
    void audioPlayerEndInterruption(AudioFilePlayer* player) override;

    // Set when the application resigned while this channel played (resign behaviour "suspend").
    bool systemPaused = false;
    double systemPauseLocation = 0.0;

private:
    friend class CDAudioManager;
    CDLongAudioSource() = default;

    RefPtr<AudioFilePlayer> _audioSourcePlayer;
    std::string _audioSourceFilePath;
    int _numberOfLoops = 0;
    float _volume = 1.0f;
    CDLongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    int _state = CD_LAS_EMPTY;
};

class CDAudioManager : public Ref,
                       public CDAudioInterruptProtocol,
                       public CDLongAudioSourceDelegate,
                       public AudioSession::Delegate {
public:
    // Made on first use in the configured mode (CD_MODE_MUSIC_UNLESS_OTHER_AUDIO when configure
    // was never called); posts "kCDN_AudioManagerInitialised" when it makes one.
    static CDAudioManager* sharedManager();
    static tAudioManagerState sharedManagerState();
    // The mode for the shared manager still to be made.
    static void configure(tAudioManagerMode mode);
    // Makes the shared manager on a background thread (only while none was ever made).
    static void initAsynchronously(tAudioManagerMode mode);
    // Releases the shared manager; the state stays as it was.
    static void end();
    // A second instance cannot be made: logs "Attempted to allocate a second instance of a
    // singleton." and gives null while the shared manager exists.
    static CDAudioManager* alloc();

    ~CDAudioManager() override;
    bool init(tAudioManagerMode mode);

    void setMode(tAudioManagerMode mode);
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();

    CDLongAudioSource* audioSourceForChannel(int channel);
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    // The listener is not retained; the selector is called with no argument when music ends.
    void setBackgroundMusicCompletionListener(Ref* listener, SEL_CallFunc selector);

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

    void setResignBehavior(tAudioManagerResignBehavior resignBehavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // The audio session's delegate operations.
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    // Blocks for up to about 5 seconds while the session refuses to become active again.
    void audioSessionResumed();
    void badAlContextHandler();

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) override;

    CDSoundEngine* soundEngine() const { return _soundEngine; }
    CDLongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    tAudioManagerMode mode() const { return _mode; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool isInterrupted() const { return _interrupted; }

    // The shared manager when one exists; never makes one.
    static CDAudioManager* existingSharedManager();

private:
    CDAudioManager() = default;
    void stopObservingApplication();

    RefPtr<CDSoundEngine> _soundEngine;
    CDLongAudioSource* _backgroundMusic = nullptr;
    Vector<CDLongAudioSource*> _audioSourceChannels;
    std::string _audioSessionCategory;
    tAudioManagerMode _mode = CD_MODE_MUSIC_UNLESS_OTHER_AUDIO;
    SEL_CallFunc _backgroundMusicCompletionSelector = nullptr;
    Ref* _backgroundMusicCompletionListener = nullptr;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _enabled = true;
    bool _isObservingAppEvents = false;
    tAudioManagerResignBehavior _resignBehavior = CD_RESIGN_IGNORE;

    int _badContextObserver = 0;
    int _applicationObservers[3] = {0, 0, 0};
};

// The background operation of initAsynchronously.
class CDAsynchInitialiser {
public:
    void main();
};

} // namespace engine
