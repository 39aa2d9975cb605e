// AudioNotificationCenter: registration and delivery of the audio notifications.
#include "audio/linux/AudioNotificationCenter.h"

#include <algorithm>

namespace engine {

AudioNotificationCenter* AudioNotificationCenter::getInstance()
{
    // Never destroyed: loader threads may still post while static objects are being torn down.
    static AudioNotificationCenter* center = new AudioNotificationCenter();
    return center;
}

int AudioNotificationCenter::addObserver(const std::string& name, std::function<void()> callback)
{
    std::lock_guard<std::mutex> lock(_mutex);
    int token = ++_lastToken;
    _observers.push_back({token, name, std::move(callback)});
    return token;
}

void AudioNotificationCenter::removeObserver(int token)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [token](const Observer& observer) { return observer.token == token; }),
                     _observers.end());
}

bool AudioNotificationCenter::isRegistered(int token) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return std::any_of(_observers.begin(), _observers.end(),
                       [token](const Observer& observer) { return observer.token == token; });
}

void AudioNotificationCenter::postNotification(const std::string& name)
{
    std::vector<Observer> matching;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const Observer& observer : _observers)
            if (observer.name == name)
                matching.push_back(observer);
    }
    // Called without the lock, so that an observer may add, remove or post in turn.
    for (const Observer& observer : matching)
        if (observer.callback && isRegistered(observer.token))
            observer.callback();
}

size_t AudioNotificationCenter::getObserverCount(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<size_t>(
        std::count_if(_observers.begin(), _observers.end(),
                      [&name](const Observer& observer) { return observer.name == name; }));
}

} // namespace engine
