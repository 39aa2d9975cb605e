// EventListenerAssetsManagerEx: a custom-event listener that receives the events of exactly one
// asset manager and hands each one, typed, to its callback. It never touches the manager, so a
// listener that outlives its manager simply hears nothing more.
#pragma once

#include <functional>
#include <string>

#include "foundation/events/EventListenerCustom.h"

namespace engine {
namespace extension {

class AssetsManagerEx;
class EventAssetsManagerEx;

class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    static const std::string LISTENER_ID;

    // Autoreleased; null when memory runs out or init fails.
    static EventListenerAssetsManagerEx* create(AssetsManagerEx* assetsManagerEx,
                                                const std::function<void(EventAssetsManagerEx*)>& callback);

    ~EventListenerAssetsManagerEx() override;

    bool checkAvailable() override;
    EventListenerAssetsManagerEx* clone() override;

    // "__cc_assets_manager_" followed by the manager's address; the manager's event name.
    static std::string listenerIdFor(const AssetsManagerEx* assetsManagerEx);

protected:
    EventListenerAssetsManagerEx() = default;
    bool init(const AssetsManagerEx* assetsManagerEx,
              const std::function<void(EventAssetsManagerEx*)>& callback);

    std::function<void(EventAssetsManagerEx*)> _onAssetsManagerExEvent;
    const AssetsManagerEx* _AssetsManagerEx = nullptr;
};

} // namespace extension
} // namespace engine
