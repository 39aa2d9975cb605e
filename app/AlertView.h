// AlertView: the platform's modal alert with a title, a message and one cancel button. Here an
// alert is one log line, and also an SDL message box when the program has a window on screen
// (never headless, where nobody could close it).
#pragma once

#include <string>

namespace engine {

class AlertView {
public:
    // Shows the alert; returns once it is dismissed (at once when only logged).
    static void show(const std::string& title, const std::string& message, const std::string& cancelButton);

    // The main bundle's localisation lookup: with no string tables on this platform every key
    // stands for itself.
    static std::string localizedString(const std::string& key);
};

} // namespace engine
