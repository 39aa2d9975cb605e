// CDAudioManager and CDLongAudioSource: the shared manager's life, modes and session, music on
// channel 0, interruptions and the application cycle; the music channel over its player.
//
// Sections: [SHARED MANAGER] [MANAGER] [INTERRUPTIONS] [APPLICATION CYCLE] [LONG AUDIO SOURCE]
#include "audio/CDAudioManager.h"

#include <chrono>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "audio/linux/AudioNotificationCenter.h"
#include "audio/linux/AudioOutput.h"
#include "foundation/base/Log.h"
#include "platform/linux/PlatformApplication.h"

namespace engine {

namespace {

constexpr const char* kCDSingletonAssertion = "Attempted to allocate a second instance of a singleton.";
constexpr int kCDSessionActivationRetries = 10;
constexpr std::chrono::milliseconds kCDSessionRetryPause{500};

// The class-level lock of the shared manager: creation, the state and the asynchronous start.
std::recursive_mutex s_cdAudioManagerMutex;
// Holds one owned reference as a raw pointer: sharedManager detaches it into here and end adopts
// it back.
CDAudioManager* s_cdSharedManager = nullptr;
tAudioManagerState s_cdSharedManagerState = CD_MANAGER_UNINITIALISED;
tAudioManagerMode s_cdConfiguredMode = CD_MODE_MUSIC_UNLESS_OTHER_AUDIO;
bool s_cdConfigured = false;

// Guards the thread handle alone. Joining under the class lock would deadlock, since the
// background thread needs that lock to make the manager.
std::mutex s_cdAsynchThreadMutex;
std::thread s_cdAsynchThread;

// Waits for a background start still running, unless called from that very thread.
void cdJoinAsynchInitialiser()
{
    // The handle is moved out under the lock and joined after it. A second caller meanwhile finds
    // an empty handle and returns at once; the class lock still sees to it that one manager is
    // made.
    std::thread running;
    {
        std::lock_guard<std::mutex> lock(s_cdAsynchThreadMutex);
        // The background thread comes through here itself by way of sharedManager, and a thread
        // cannot join itself.
        if (!s_cdAsynchThread.joinable() || s_cdAsynchThread.get_id() == std::this_thread::get_id())
            return;
        running = std::move(s_cdAsynchThread);
    }
    running.join();
}

} // namespace

// ---- [SHARED MANAGER] ---------------------------------------------------------------------------

CDAudioManager* CDAudioManager::existingSharedManager()
{
    // Does not join a background start, so it gives null until that start has stored its manager.
    // Callers have to allow for null.
    std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
    return s_cdSharedManager;
}

CDAudioManager* CDAudioManager::alloc()
{
    std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
    // sharedManager calls this with the class lock already held and the pointer still null, so its
    // own call passes; the lock is recursive for such nested calls.
    ENGINE_FAIL_IF(s_cdSharedManager, nullptr, "%s", kCDSingletonAssertion);
    return new (std::nothrow) CDAudioManager();
}

// Waits for a background start first, then makes the manager under the class lock if there is
// still none. Gives null when init fails.
CDAudioManager* CDAudioManager::sharedManager()
{
    cdJoinAsynchInitialiser();
    bool made = false;
    CDAudioManager* manager;
    {
        std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
        if (!s_cdSharedManager) {
            tAudioManagerMode mode = s_cdConfigured ? s_cdConfiguredMode : CD_MODE_MUSIC_UNLESS_OTHER_AUDIO;
            auto created = RefPtr<CDAudioManager>::adopt(alloc());
            // When init fails, the RefPtr frees the half-made manager and the static stays null,
            // so the next call tries again.
            if (created && created->init(mode)) {
                // Held raw by the static, so that nothing releases it at exit.
                s_cdSharedManager = created.detach();
                s_cdSharedManagerState = CD_MANAGER_READY;
                made = true;
            }
        }
        manager = s_cdSharedManager;
    }
    // Posted without the class lock, so that observers may use the manager.
    if (made)
        AudioNotificationCenter::getInstance()->postNotification(kCDN_AudioManagerInitialised);
    return manager;
}

tAudioManagerState CDAudioManager::sharedManagerState()
{
    // While another thread is making the manager inside sharedManager, this waits for the class
    // lock and then reports the outcome.
    std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
    return s_cdSharedManagerState;
}

void CDAudioManager::configure(tAudioManagerMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
    // Read only when a manager is made. One that exists keeps its mode until setMode is called on
    // it.
    s_cdConfiguredMode = mode;
    s_cdConfigured = true;
}

void CDAsynchInitialiser::main()
{
    // The result can be dropped, because the static keeps the manager alive.
    CDAudioManager::sharedManager();
}

void CDAudioManager::initAsynchronously(tAudioManagerMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
    // Only the first call gets past this. A call during the background start or after it returns
    // without even changing the configured mode.
    if (s_cdSharedManagerState != CD_MANAGER_UNINITIALISED)
        return;
    // Set before the thread exists, so that a second call arriving while it runs turns back at the
    // check above.
    s_cdSharedManagerState = CD_MANAGER_INITIALISING;
    configure(mode);
    // Held while the handle is stored. The new thread takes this same lock first in
    // cdJoinAsynchInitialiser, so by then it finds its own id in the handle and does not try to
    // join.
    std::lock_guard<std::mutex> threadLock(s_cdAsynchThreadMutex);
    try {
        s_cdAsynchThread = std::thread([] { CDAsynchInitialiser().main(); });
    } catch (const std::system_error& failure) {
        log("CDAudioManager: cannot start the background initialiser: %s", failure.what());
        // Back to the starting state, so that a later call may try again. The configured mode is
        // kept for sharedManager.
        s_cdSharedManagerState = CD_MANAGER_UNINITIALISED;
    }
}

void CDAudioManager::end()
{
    // Joined first, or a background start still running could store a new manager after this call
    // had cleared the old one.
    cdJoinAsynchInitialiser();
    // Declared outside the locked block, so that this reference is released, and the destructor
    // possibly run, after the class lock is let go.
    RefPtr<CDAudioManager> manager;
    {
        std::lock_guard<std::recursive_mutex> lock(s_cdAudioManagerMutex);
        manager = RefPtr<CDAudioManager>::adopt(std::exchange(s_cdSharedManager, nullptr));
        // Gone: the next start, in the background or not, makes a new one.
        s_cdSharedManagerState = CD_MANAGER_UNINITIALISED;
    }
}

// ---- [MANAGER] ----------------------------------------------------------------------------------

bool CDAudioManager::init(tAudioManagerMode mode)
{
    AudioSession::getInstance()->setDelegate(this);
    _mode = mode;
    _backgroundMusicCompletionSelector = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    _audioSessionActive = false;
    _enabled = true;
    // Sets the session's category and decides whether background music may play, so the session
    // has to be reachable by now.
    setMode(mode);

    _soundEngine = RefPtr<CDSoundEngine>::adopt(new (std::nothrow) CDSoundEngine());
    if (!_soundEngine || !_soundEngine->init())
        return false;

    // Not autoreleased: the manager may be made on a background thread, away from the pool.
    for (int channel = kASC_Left; channel <= kASC_Right; ++channel) {
        auto* made = new (std::nothrow) CDLongAudioSource();
        if (!made || !made->init()) {
            deleteRef(made);
            return false;
        }
        auto source = RefPtr<CDLongAudioSource>::adopt(made);
        // Marks channel 0 alone as background music; audioPlayerEndInterruption uses the mark to
        // decide whether playback may start again.
        source->setBackgroundMusic(channel == kASC_Left);
        _audioSourceChannels.insert(static_cast<size_t>(channel), source);
    }
    // A plain pointer to a channel the vector holds. It is good until the destructor clears the
    // vector, which is why it is reset there first.
    _backgroundMusic = _audioSourceChannels.at(kASC_Left);
    // Only channel 0 reports to the manager, so the completion listener hears nothing of channel
    // 1.
    _backgroundMusic->setDelegate(this);

    // The callback captures this, so the destructor has to remove the observer through the stored
    // token.
    _badContextObserver = AudioNotificationCenter::getInstance()->addObserver(
        kCDN_BadAlContext, [this] { badAlContextHandler(); });
    return true;
}

CDAudioManager::~CDAudioManager()
{
    // Null when init failed before the channels were made.
    if (_backgroundMusic)
        stopBackgroundMusic();
    // Its context and device close before the session is let go and the channels are freed.
    _soundEngine = nullptr;
    if (_badContextObserver)
        AudioNotificationCenter::getInstance()->removeObserver(_badContextObserver);
    stopObservingApplication();
    AudioSession* session = AudioSession::getInstance();
    // Another object may have become the session's delegate since, and must not be unhooked here.
    if (session->getDelegate() == this)
        session->setDelegate(nullptr);
    audioSessionSetActive(false);
    // The delegate is not retained. A channel that someone else still holds would otherwise keep a
    // pointer to the deleted manager.
    for (CDLongAudioSource* channel : _audioSourceChannels)
        channel->setDelegate(nullptr);
    _backgroundMusic = nullptr;
    _audioSourceChannels.clear();
}

// Turns a mode into a session category and the permission to play music. It neither starts nor
// stops music, so a change shows at the next play or resume.
void CDAudioManager::setMode(tAudioManagerMode mode)
{
    _mode = mode;
    switch (mode) {
    case CD_MODE_EFFECTS_ONLY:
        _audioSessionCategory = AudioSession::CATEGORY_AMBIENT;
        _willPlayBackgroundMusic = false;
        break;
    case CD_MODE_EFFECTS_AND_MUSIC:
        _audioSessionCategory = AudioSession::CATEGORY_SOLO_AMBIENT;
        _willPlayBackgroundMusic = true;
        break;
    case CD_MODE_MEDIA_PLAYBACK:
        _audioSessionCategory = AudioSession::CATEGORY_PLAYBACK;
        _willPlayBackgroundMusic = true;
        break;
    case CD_MODE_PLAY_AND_RECORD:
        _audioSessionCategory = AudioSession::CATEGORY_PLAY_AND_RECORD;
        _willPlayBackgroundMusic = true;
        break;
    default:
        // Music yields to whatever else is playing at this moment.
        if (isOtherAudioPlaying()) {
            _audioSessionCategory = AudioSession::CATEGORY_AMBIENT;
            _willPlayBackgroundMusic = false;
        } else {
            _audioSessionCategory = AudioSession::CATEGORY_SOLO_AMBIENT;
            _willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category)
{
    return AudioSession::getInstance()->setCategory(category);
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    // The flag changes only when the session agrees, so after a refusal it still holds the last
    // state that was reached.
    if (!AudioSession::getInstance()->setActive(active))
        return false;
    _audioSessionActive = active;
    return true;
}

bool CDAudioManager::isOtherAudioPlaying()
{
    return AudioSession::getInstance()->isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted()
{
    // An empty audio route is taken to mean that the device is muted.
    return AudioSession::getInstance()->getAudioRoute().empty();
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel)
{
    // The index in the vector is the channel number: 0 for kASC_Left, 1 for kASC_Right.
    return _audioSourceChannels.at(static_cast<size_t>(channel));
}

CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source)
        source->load(filePath);
    // Returned whether or not the file could be opened; a channel without a player is silent but
    // can still be called.
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    _backgroundMusic->load(filePath);
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    _backgroundMusic->load(filePath);
    // -1 repeats the music endlessly and 0 plays it once. Set after load, which hands the player
    // the count of the previous music.
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    // Music that gives way to other audio or is muted is still loaded, but not started here.
    // Unmuting later only restores the volume.
    if (_willPlayBackgroundMusic && !_mute)
        _backgroundMusic->play();
}

void CDAudioManager::stopBackgroundMusic()
{
    _backgroundMusic->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    _backgroundMusic->pause();
}

void CDAudioManager::resumeBackgroundMusic()
{
    // Needs a channel that was paused; one that was stopped or never played has to go through
    // playBackgroundMusic.
    if (!_willPlayBackgroundMusic || _mute || !_backgroundMusic->paused())
        return;
    _backgroundMusic->resume();
}

void CDAudioManager::rewindBackgroundMusic()
{
    _backgroundMusic->rewind();
}

bool CDAudioManager::isBackgroundMusicPlaying()
{
    return _backgroundMusic->isPlaying();
}

void CDAudioManager::setBackgroundMusicCompletionListener(Ref* listener, SEL_CallFunc selector)
{
    // Null for either argument turns the notice off, since both are tested before the call.
    _backgroundMusicCompletionListener = listener;
    _backgroundMusicCompletionSelector = selector;
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* /*audioSource*/)
{
    // Calls a member function through its pointer on the listener, so the listener must still be
    // alive when the music ends.
    if (_backgroundMusicCompletionSelector && _backgroundMusicCompletionListener)
        (_backgroundMusicCompletionListener->*_backgroundMusicCompletionSelector)();
}

void CDAudioManager::setMute(bool muteValue)
{
    if (muteValue == _mute)
        return;
    _mute = muteValue;
    // The effects and both channels follow the same switch. The channels remember their own
    // volume, so unmuting brings back what each had.
    _soundEngine->setMute(muteValue);
    for (CDLongAudioSource* channel : _audioSourceChannels)
        channel->setMute(muteValue);
}

void CDAudioManager::setEnabled(bool enabledValue)
{
    if (enabledValue == _enabled)
        return;
    _enabled = enabledValue;
    // Disabling sends each channel back to its start; enabling again does not start any of them.
    _soundEngine->setEnabled(enabledValue);
    for (CDLongAudioSource* channel : _audioSourceChannels)
        channel->setEnabled(enabledValue);
}

// ---- [INTERRUPTIONS] ----------------------------------------------------------------------------

void CDAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void CDAudioManager::endInterruption()
{
    audioSessionResumed();
}

void CDAudioManager::audioSessionInterrupted()
{
    // Repeated notices count once, so a single audioSessionResumed undoes them all.
    if (_interrupted)
        return;
    _interrupted = true;
    audioSessionSetActive(false);
    // The context is only detached from use, not destroyed; audioSessionResumed gets it back from
    // the effects engine.
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

// Undoes audioSessionInterrupted: the session is made active again, then the OpenAL context
// current.
void CDAudioManager::audioSessionResumed()
{
    if (!_interrupted)
        return;
    _interrupted = false;
    bool active = audioSessionSetActive(true);
    // One attempt has been made above and up to ten more follow, each after a 500 ms pause. A
    // success ends the loop at once.
    for (int retry = 0; !active && retry < kCDSessionActivationRetries; ++retry) {
        std::this_thread::sleep_for(kCDSessionRetryPause);
        active = audioSessionSetActive(true);
    }
    // Reached even if the session kept refusing. A context that is already current is left in
    // place.
    if (!alcGetCurrentContext() && _soundEngine && _soundEngine->openALContext()) {
        alcMakeContextCurrent(_soundEngine->openALContext());
        alGetError();
    }
}

void CDAudioManager::badAlContextHandler()
{
    // Covers an interruption whose end was never announced: a report of a bad context while
    // interrupted, with no context current, serves as the end. Other reports are ignored.
    if (_interrupted && !alcGetCurrentContext())
        audioSessionResumed();
}

// ---- [APPLICATION CYCLE] ------------------------------------------------------------------------

void CDAudioManager::setResignBehavior(tAudioManagerResignBehavior resignBehavior, bool autoHandle)
{
    // The observers are added once. A later call only changes the behaviour, which they read when
    // they fire, and passing false for autoHandle does not remove them.
    if (autoHandle && !_isObservingAppEvents) {
        PlatformApplication* application = PlatformApplication::sharedApplication();
        _applicationObservers[0] = application->addObserver(ApplicationNotification::WillResignActive,
                                                            [this] { applicationWillResignActive(); });
        _applicationObservers[1] = application->addObserver(ApplicationNotification::DidBecomeActive,
                                                            [this] { applicationDidBecomeActive(); });
        _applicationObservers[2] = application->addObserver(ApplicationNotification::WillTerminate,
                                                            [this] { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = resignBehavior;
}

void CDAudioManager::stopObservingApplication()
{
    // Lets the destructor call this whether or not observing was ever turned on.
    if (!_isObservingAppEvents)
        return;
    PlatformApplication* application = PlatformApplication::sharedApplication();
    for (int& token : _applicationObservers) {
        application->removeObserver(token);
        token = 0;
    }
    _isObservingAppEvents = false;
}

void CDAudioManager::applicationWillResignActive()
{
    // Tells applicationDidBecomeActive that there is something to undo.
    _resigned = true;
    // Goes straight to the session and leaves _audioSessionCategory and _mode alone, so that
    // setMode can restore the proper category on return.
    audioSessionSetCategory(AudioSession::CATEGORY_AMBIENT);
    switch (_resignBehavior) {
    // stop marks the channels as stopped, so they stay silent on return until they are played
    // again.
    case CD_RESIGN_STOP:
        for (CDLongAudioSource* channel : _audioSourceChannels)
            channel->stop();
        break;
    case CD_RESIGN_SUSPEND:
        // Channels that play are paused where they are (not stopped, which resume would refuse),
        // and pick up from that point when the application is back.
        for (CDLongAudioSource* channel : _audioSourceChannels) {
            if (channel->isPlaying()) {
                channel->systemPaused = true;
                // Read before the pause. A channel at 42.5 seconds is set to 42.5 again in
                // applicationDidBecomeActive and continues from there.
                channel->systemPauseLocation =
                    channel->audioSourcePlayer() ? channel->audioSourcePlayer()->getCurrentTime() : 0.0;
                channel->pause();
            } else {
                // Clears a mark left from an earlier resign, so that a channel that was silent
                // this time is not started on return.
                channel->systemPaused = false;
            }
        }
        break;
    case CD_RESIGN_IGNORE:
        break;
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    // An activation with no resign before it, such as the one at launch, changes nothing.
    if (!_resigned)
        return;
    _resigned = false;
    // Restores the category and, in the mode that yields to other audio, asks again whether
    // something else is playing. If so, the check below leaves the channels paused.
    setMode(_mode);
    if (_resignBehavior != CD_RESIGN_SUSPEND || !_willPlayBackgroundMusic)
        return;
    for (CDLongAudioSource* channel : _audioSourceChannels) {
        if (!channel->systemPaused)
            continue;
        // The position is set before resume, so playback does not begin at another spot first.
        if (AudioFilePlayer* player = channel->audioSourcePlayer())
            player->setCurrentTime(channel->systemPauseLocation);
        channel->resume();
        channel->systemPaused = false;
    }
}

void CDAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

// ---- [LONG AUDIO SOURCE] ------------------------------------------------------------------------

CDLongAudioSource* CDLongAudioSource::create()
{
    auto* source = new (std::nothrow) CDLongAudioSource();
    return autoreleaseOrDelete(source, source && source->init());
}

bool CDLongAudioSource::init()
{
    _state = CD_LAS_EMPTY;
    _volume = 1.0f;
    _numberOfLoops = 0;
    _enabled = true;
    return true;
}

// The player may be held elsewhere and does not own its delegate, so it is stopped and told to
// forget this channel.
CDLongAudioSource::~CDLongAudioSource()
{
    if (_audioSourcePlayer) {
        _audioSourcePlayer->stop();
        _audioSourcePlayer->setDelegate(nullptr);
    }
}

// Ends in one of three ways: the same file restarted, a new player ready but not started, or no
// player at all.
void CDLongAudioSource::load(const std::string& filePath)
{
    // Compares the path as it was given, not the full path. The same file under another spelling
    // is loaded anew.
    if (_state == CD_LAS_LOADED && filePath == _audioSourceFilePath) {
        pause();
        rewind();
    } else {
        if (_state == CD_LAS_LOADED) {
            if (_audioSourcePlayer) {
                // The player may outlive this release in the autorelease pool: silence it now.
                _audioSourcePlayer->stop();
                _audioSourcePlayer->setDelegate(nullptr);
                _audioSourcePlayer = nullptr;
            }
            _audioSourceFilePath.clear();
        }
        _audioSourceFilePath = filePath;
        std::string path = CDUtilities::fullPathFromRelativePath(filePath);
        std::string error;
        _audioSourcePlayer = AudioFilePlayer::createWithContentsOfFile(path, &error);
        if (_audioSourcePlayer) {
            _audioSourcePlayer->prepareToPlay();
            _audioSourcePlayer->setDelegate(this);
            if (_delegate)
                _delegate->cdAudioSourceFileDidChange(this);
        } else {
            log("CDLongAudioSource: %s: cannot play: %s", path.empty() ? "(no file)" : path.c_str(),
                error.c_str());
        }
    }
    if (_audioSourcePlayer) {
        // A muted channel stays silent whatever file it moves to.
        _audioSourcePlayer->setVolume(_mute ? 0.0f : _volume);
        // The channel keeps the loop count itself, so it carries over from one player to the next.
        _audioSourcePlayer->setNumberOfLoops(_numberOfLoops);
    }
    // Set even when no player could be made, which is why the other methods test the player as
    // well.
    _state = CD_LAS_LOADED;
}

void CDLongAudioSource::play()
{
    // A disabled channel ignores the call and keeps its flags as they were.
    if (!_enabled)
        return;
    systemPaused = false;
    _paused = false;
    _stopped = false;
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

void CDLongAudioSource::stop()
{
    _paused = false;
    // Blocks resume until play or rewind clears it.
    _stopped = true;
    if (_audioSourcePlayer)
        _audioSourcePlayer->stop();
}

void CDLongAudioSource::pause()
{
    // Set whether or not anything was playing. After stop and then pause, paused() is true, yet
    // resume still refuses because _stopped is set as well.
    _paused = true;
    if (_audioSourcePlayer)
        _audioSourcePlayer->pause();
}

void CDLongAudioSource::rewind()
{
    _paused = false;
    if (_audioSourcePlayer) {
        // The position goes back to 0 before play, so a paused player does not sound from its old
        // place.
        _audioSourcePlayer->setCurrentTime(0.0);
        _audioSourcePlayer->play();
    }
    // Counts as a new start, so a later pause can be resumed even if the channel had been stopped
    // before.
    _stopped = false;
}

void CDLongAudioSource::resume()
{
    if (_stopped)
        return;
    _paused = false;
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

bool CDLongAudioSource::isPlaying()
{
    // The player is asked each time, so music that ended by itself is not reported as playing.
    return _state == CD_LAS_LOADED && _audioSourcePlayer && _audioSourcePlayer->isPlaying();
}

void CDLongAudioSource::setVolume(float newVolume)
{
    // Remembered even while muted. With volume 0.8 and mute on, setVolume(0.3) leaves the player
    // at 0, and unmuting then sets it to 0.3.
    _volume = newVolume;
    if (_state == CD_LAS_LOADED && !_mute && _audioSourcePlayer)
        _audioSourcePlayer->setVolume(newVolume);
}

void CDLongAudioSource::setMute(bool muteValue)
{
    if (muteValue == _mute)
        return;
    // Only the player's volume changes. Playback runs on in silence, so unmuting joins the music
    // further along.
    if (_audioSourcePlayer)
        _audioSourcePlayer->setVolume(muteValue ? 0.0f : _volume);
    _mute = muteValue;
}

void CDLongAudioSource::setEnabled(bool enabledValue)
{
    if (enabledValue == _enabled)
        return;
    _enabled = enabledValue;
    if (!_enabled) {
        if (_audioSourcePlayer) {
            _audioSourcePlayer->pause();
            _audioSourcePlayer->setCurrentTime(0.0);
        }
        // Neither paused nor stopped afterwards, so resumeBackgroundMusic finds nothing to resume
        // once the channel is enabled again; it takes a new play.
        _paused = false;
        _stopped = false;
    }
}

void CDLongAudioSource::setNumberOfLoops(int loops)
{
    // Applies at once to a player that exists; load passes the stored count to the next one.
    if (_audioSourcePlayer)
        _audioSourcePlayer->setNumberOfLoops(loops);
    _numberOfLoops = loops;
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(AudioFilePlayer* /*player*/, bool /*successfully*/)
{
    // Passed on whether or not the player reports success, so the completion listener is also
    // called after playback that failed.
    if (_delegate)
        _delegate->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerBeginInterruption(AudioFilePlayer* /*player*/) {}

void CDLongAudioSource::audioPlayerEndInterruption(AudioFilePlayer* /*player*/)
{
    if (_backgroundMusic) {
        // Looks for a manager without making one. Background music starts again only if the
        // manager still permits music; with no manager, or on the other channel, nothing holds it
        // back.
        CDAudioManager* manager = CDAudioManager::existingSharedManager();
        if (manager && !manager->willPlayBackgroundMusic())
            return;
    }
    if (_audioSourcePlayer)
        _audioSourcePlayer->play();
}

} // namespace engine
