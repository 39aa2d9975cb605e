// EventListenerCustom: receives the custom events of one name; the name is its listener id.
#pragma once

#include <functional>
#include <string>

#include "foundation/events/EventCustom.h"
#include "foundation/events/EventListener.h"

namespace engine {

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

    std::function<void(EventCustom*)> onCustomEvent;

protected:
    EventListenerCustom() = default;
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);
};

} // namespace engine
