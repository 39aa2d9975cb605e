// AudioSession: category, activation, queries and interruption delivery.
#include "audio/linux/AudioSession.h"

#include <algorithm>

namespace engine {

namespace {
// Keeps the single shared session and spreads its interruptions to listeners. One mutex guards the
// creation and deletion of the shared object, and a second one inside the object guards its state.
// beginInterruption and endInterruption change the flags under that inner lock, release it, and
// then call notifyInterruption, which works from copies of the delegate and the observer list. A
// callback can therefore call back into the session without deadlock, although std::mutex is not
// recursive.
std::mutex s_audioSessionInstanceMutex;
AudioSession* s_audioSessionInstance = nullptr;
} // namespace

AudioSession* AudioSession::getInstance()
{
    std::lock_guard<std::mutex> lock(s_audioSessionInstanceMutex);
    if (!s_audioSessionInstance)
        s_audioSessionInstance = new AudioSession();
    return s_audioSessionInstance;
}

// The delegate, observers and flags go with the object, and pointers from earlier getInstance
// calls dangle. Without an instance, deleting null does nothing.
void AudioSession::destroyInstance()
{
    std::lock_guard<std::mutex> lock(s_audioSessionInstanceMutex);
    delete s_audioSessionInstance;
    s_audioSessionInstance = nullptr;
}

void AudioSession::setDelegate(Delegate* delegate)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _delegate = delegate;
}

AudioSession::Delegate* AudioSession::getDelegate() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _delegate;
}

bool AudioSession::setCategory(const std::string& category)
{
    if (category != CATEGORY_AMBIENT && category != CATEGORY_SOLO_AMBIENT && category != CATEGORY_PLAYBACK &&
        category != CATEGORY_PLAY_AND_RECORD)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    _category = category;
    return true;
}

std::string AudioSession::getCategory() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _category;
}

bool AudioSession::setActive(bool active)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Only activation is counted or made to fail, and a failed attempt leaves _active as it was.
    // After failActivations(2), two calls with true return false, the third succeeds, and the
    // attempt count has risen by 3.
    if (active) {
        ++_activationAttempts;
        if (_failingActivations > 0) {
            --_failingActivations;
            return false;
        }
    }
    _active = active;
    return true;
}

bool AudioSession::isActive() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _active;
}

bool AudioSession::isOtherAudioPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _otherAudioPlaying;
}

std::string AudioSession::getAudioRoute() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _route;
}

bool AudioSession::isInterrupted() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _interrupted;
}

int AudioSession::addInterruptionObserver(std::function<void(InterruptionType)> observer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Tokens count up from 1 and are not reissued after a removal, so a stale token cannot remove
    // a later observer.
    int token = ++_lastToken;
    _observers.push_back({token, std::move(observer)});
    return token;
}

void AudioSession::removeInterruptionObserver(int token)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _observers.erase(
        std::remove_if(_observers.begin(), _observers.end(),
                       [token](const InterruptionObserver& entry) { return entry.token == token; }),
        _observers.end());
}

void AudioSession::notifyInterruption(InterruptionType type)
{
    Delegate* delegate;
    std::vector<InterruptionObserver> observers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        delegate = _delegate;
        observers = _observers;
    }
    if (delegate) {
        if (type == InterruptionType::Began)
            delegate->beginInterruption();
        else
            delegate->endInterruption();
    }
    for (const InterruptionObserver& observer : observers) {
        // Looked up again before each call because the delegate or an earlier observer may have
        // removed this one since the copy was made. Observers added during the round are not in
        // the copy and first hear the next event.
        bool stillThere;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            stillThere =
                std::any_of(_observers.begin(), _observers.end(),
                            [&observer](const InterruptionObserver& e) { return e.token == observer.token; });
        }
        if (stillThere && observer.callback)
            observer.callback(type);
    }
}

void AudioSession::beginInterruption()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Test and set share one lock, so two threads raising a begin together cause one
        // notification.
        if (_interrupted)
            return;
        _interrupted = true;
        // The system takes the session away from the application.
        _active = false;
    }
    notifyInterruption(InterruptionType::Began);
}

void AudioSession::endInterruption()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_interrupted)
            return;
        // _active is left false: the end of an interruption does not reactivate the session, which
        // takes a new setActive(true).
        _interrupted = false;
    }
    notifyInterruption(InterruptionType::Ended);
}

void AudioSession::setOtherAudioPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _otherAudioPlaying = playing;
}

void AudioSession::setAudioRoute(const std::string& route)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _route = route;
}

void AudioSession::failActivations(int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Replaces any remaining count; zero or a negative count lets activations succeed again.
    _failingActivations = count > 0 ? count : 0;
}

int AudioSession::getActivationAttempts() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _activationAttempts;
}

} // namespace engine
