// AudioSession: the process's audio session, an in-process object standing in for the phone's.
// It keeps the category and the activation state the audio classes ask for, answers whether
// another application is playing and what the audio route is, and announces interruptions (a
// call, an alarm) to its delegate and to interruption observers. Nothing on this platform
// interrupts audio by itself: the platform layer or a test raises beginInterruption and
// endInterruption, and tests also set the other-audio flag, the route and failing activations.
// Main thread, except that the audio manager may be created on a background thread; the state
// is locked, and delegate and observers are called without the lock on the raising thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioSession {
public:
    static constexpr const char* CATEGORY_AMBIENT = "AVAudioSessionCategoryAmbient";
    static constexpr const char* CATEGORY_SOLO_AMBIENT = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* CATEGORY_PLAYBACK = "AVAudioSessionCategoryPlayback";
    static constexpr const char* CATEGORY_PLAY_AND_RECORD = "AVAudioSessionCategoryPlayAndRecord";

    enum class InterruptionType {
        Ended = 0,
        Began = 1,
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void beginInterruption() {}
        virtual void endInterruption() {}
    };

    static AudioSession* getInstance();
    // Drops the shared session; the next getInstance starts from the defaults.
    static void destroyInstance();

    // Not owned; null detaches.
    void setDelegate(Delegate* delegate);
    Delegate* getDelegate() const;

    // False, keeping the category, for a name that is not one of the four categories.
    bool setCategory(const std::string& category);
    std::string getCategory() const;
    // False while activations are made to fail (failActivations); deactivation always succeeds.
    bool setActive(bool active);
    bool isActive() const;
    bool isOtherAudioPlaying() const;
    // "" means no route (the device is muted).
    std::string getAudioRoute() const;
    bool isInterrupted() const;

    // Observers hear of interruptions after the delegate. Returns a token for
    // removeInterruptionObserver.
    int addInterruptionObserver(std::function<void(InterruptionType)> observer);
    void removeInterruptionObserver(int token);

    // An interruption starts or ends; a begin while interrupted, or an end while not, is ignored.
    void beginInterruption();
    void endInterruption();

    // ---- [Controls for the platform layer and tests] --------------------------------------------
    void setOtherAudioPlaying(bool playing);
    void setAudioRoute(const std::string& route);
    // The next `count` calls of setActive(true) fail.
    void failActivations(int count);
    // Calls of setActive(true) so far, failed ones included.
    int getActivationAttempts() const;

private:
    AudioSession() = default;

    struct InterruptionObserver {
        int token;
        std::function<void(InterruptionType)> callback;
    };

    void notifyInterruption(InterruptionType type);

    mutable std::mutex _mutex;
    Delegate* _delegate = nullptr;
    std::string _category = CATEGORY_SOLO_AMBIENT;
    bool _active = false;
    bool _otherAudioPlaying = false;
    bool _interrupted = false;
    std::string _route = "Speaker";
    int _failingActivations = 0;
    int _activationAttempts = 0;
    std::vector<InterruptionObserver> _observers;
    int _lastToken = 0;
};

} // namespace engine
