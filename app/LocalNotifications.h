// LocalNotifications: the shell's store of scheduled local notifications and the application's
// badge number, in place of the phone's notification centre. Scheduled notifications are kept
// in "local_notifications.json" in the writable path, so they survive the program; while the
// program runs, a check once a second hands every notification that has come due to the
// receiver (the application delegate) and then drops it, or moves a repeating one on by its
// interval. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct LocalNotification {
    // Seconds since the epoch.
    int64_t fireDate = 0;
    // The calendar unit of the repeat: 0 for none, 16 (a day) for daily.
    int repeatInterval = 0;
    std::string alertBody;
    std::string alertAction;
    bool hasAction = true;
    // "default" stands for the platform's default notification sound; empty for none.
    std::string soundName;
    int applicationIconBadgeNumber = 0;
    // "default" stands for the time zone of the machine.
    std::string timeZone;
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "local_notifications.json";
    static constexpr int kRepeatDaily = 16;

    // Loads the store from the writable path on first use.
    static LocalNotifications* getInstance();
    // Forgets the in-memory state (the file stays); the next getInstance loads it again.
    static void destroyInstance();

    std::string filePath() const;

    // Adds the notification and saves the store; false when it could not be saved (it is still
    // delivered while the program runs).
    bool schedule(const LocalNotification& notification);
    const std::vector<LocalNotification>& scheduled() const { return _scheduled; }

    // Called with each notification that comes due.
    void setReceiver(std::function<void(const LocalNotification&)> receiver)
    {
        _receiver = std::move(receiver);
    }
    // Delivers what is due at `now` (seconds since the epoch); returns how many were delivered.
    int deliverDue(int64_t now);
    // Checks once a second on the director's scheduler while the program runs.
    void startDelivery();
    void stopDelivery();

    int getApplicationIconBadgeNumber() const { return _badge; }
    void setApplicationIconBadgeNumber(int badge) { _badge = badge; }

private:
    LocalNotifications() = default;
    ~LocalNotifications();
    void load();
    bool save();

    std::vector<LocalNotification> _scheduled;
    std::function<void(const LocalNotification&)> _receiver;
    int _badge = 0;
    bool _delivering = false;
};

} // namespace engine
