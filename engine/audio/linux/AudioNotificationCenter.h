// AudioNotificationCenter: the process-wide notification centre the audio classes post their
// named notifications to ("kCDN_BadAlContext", "kCDN_AsynchLoadComplete",
// "kCDN_AudioManagerInitialised") and observe them through. Notifications carry no object.
// Safe from any thread: observers run on the thread that posts.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioNotificationCenter {
public:
    static AudioNotificationCenter* getInstance();

    // Returns a token for removeObserver, unique in the process.
    int addObserver(const std::string& name, std::function<void()> callback);
    // An observer removed while a notification is being posted is not called after that.
    void removeObserver(int token);
    // Calls the observers of `name` in the order they were added.
    void postNotification(const std::string& name);
    size_t getObserverCount(const std::string& name) const;

private:
    AudioNotificationCenter() = default;

    struct Observer {
        int token;
        std::string name;
        std::function<void()> callback;
    };

    bool isRegistered(int token) const;

    mutable std::mutex _mutex;
    std::vector<Observer> _observers;
    int _lastToken = 0;
};

} // namespace engine
