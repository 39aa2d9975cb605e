// The asset manager's event and the listener that receives one manager's events.
#include "assets-manager/EventAssetsManagerEx.h"

#include "assets-manager/EventListenerAssetsManagerEx.h"
#include "foundation/base/StringFormat.h"

namespace engine {
namespace extension {

// Carries one report from an asset manager to the listeners registered for that manager. An event
// copies its strings and numbers but holds the manager as a plain pointer, without taking a
// reference. A listener registers under a name built from the manager's address, so it hears only
// events that were built with the same name. `create` and `clone` both go through `init`, which
// sets that name and wraps the typed callback.
EventAssetsManagerEx::EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager,
                                           const EventCode& code, float percent, float percentByFile,
                                           const std::string& assetId, const std::string& message,
                                           int curleCode, int curlmCode)
    : EventCustom(eventName), _code(code), _manager(manager), _message(message), _assetId(assetId),
      _curleCode(curleCode), _curlmCode(curlmCode), _percent(percent), _percentByFile(percentByFile)
{
}

EventAssetsManagerEx::~EventAssetsManagerEx() = default;

const std::string EventListenerAssetsManagerEx::LISTENER_ID = "__cc_assets_manager_";

std::string EventListenerAssetsManagerEx::listenerIdFor(const AssetsManagerEx* assetsManagerEx)
{
    return LISTENER_ID + StringUtils::format("%p", static_cast<const void*>(assetsManagerEx));
}

EventListenerAssetsManagerEx::~EventListenerAssetsManagerEx() = default;

bool EventListenerAssetsManagerEx::init(const AssetsManagerEx* assetsManagerEx,
                                        const std::function<void(EventAssetsManagerEx*)>& callback)
{
    _AssetsManagerEx = assetsManagerEx;
    _onAssetsManagerExEvent = callback;
    // The cast gives null for a plain EventCustom dispatched under the same name, and the callback
    // then receives that null.
    auto wrapper = [this](EventCustom* event) {
        if (_onAssetsManagerExEvent)
            _onAssetsManagerExEvent(dynamic_cast<EventAssetsManagerEx*>(event));
    };
    return EventListenerCustom::init(listenerIdFor(assetsManagerEx), wrapper);
}

EventListenerAssetsManagerEx*
EventListenerAssetsManagerEx::create(AssetsManagerEx* assetsManagerEx,
                                     const std::function<void(EventAssetsManagerEx*)>& callback)
{
    auto* listener = new (std::nothrow) EventListenerAssetsManagerEx();
    return autoreleaseOrDelete(listener, listener && listener->init(assetsManagerEx, callback));
}

// `init` accepts a null manager or an empty callback; this is the check that reports such a
// listener as unusable.
bool EventListenerAssetsManagerEx::checkAvailable()
{
    return EventListener::checkAvailable() && _AssetsManagerEx != nullptr &&
           _onAssetsManagerExEvent != nullptr;
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone()
{
    // Running `init` again gives the copy a wrapper that captures the copy, so it does not depend
    // on the original staying alive.
    auto* listener = new (std::nothrow) EventListenerAssetsManagerEx();
    return autoreleaseOrDelete(listener,
                               listener && listener->init(_AssetsManagerEx, _onAssetsManagerExEvent));
}

} // namespace extension
} // namespace engine
