// The two touch listeners. One-by-one listeners see each touch on its own and may claim it in
// onTouchBegan (then they get its moves and its end wherever it goes) and swallow it (then lower
// listeners never see it); all-at-once listeners get the remaining touches of an event together.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/events/EventListener.h"

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool needSwallow) { _swallowTouches = needSwallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    EventListenerTouchOneByOne* clone() override;
    bool checkAvailable() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    EventListenerTouchOneByOne() = default;
    bool init();

    // Touches this listener claimed and has not seen end yet; not owned.
    std::vector<Touch*> _claimedTouches;
    bool _swallowTouches = false;

    friend class EventDispatcher;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();

    EventListenerTouchAllAtOnce* clone() override;
    bool checkAvailable() override;

    using TouchesHandler = std::function<void(const std::vector<Touch*>&, Event*)>;
    TouchesHandler onTouchesBegan;
    TouchesHandler onTouchesMoved;
    TouchesHandler onTouchesEnded;
    TouchesHandler onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() = default;
    bool init();
};

// Points the listener's four handlers at `target`'s own, each holding the target while it runs: a
// handler may take the target out of its parent with the last reference to it and still go on.
template <typename Target> void handleTouchesHeld(EventListenerTouchOneByOne* listener, Target* target)
{
    listener->onTouchBegan = [target](Touch* touch, Event* event) {
        RefPtr<Target> keep = target;
        return target->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [target](Touch* touch, Event* event) {
        RefPtr<Target> keep = target;
        target->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [target](Touch* touch, Event* event) {
        RefPtr<Target> keep = target;
        target->onTouchEnded(touch, event);
    };
    listener->onTouchCancelled = [target](Touch* touch, Event* event) {
        RefPtr<Target> keep = target;
        target->onTouchCancelled(touch, event);
    };
}

} // namespace engine
