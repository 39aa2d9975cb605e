// A touch listener for the GL-tier tests: registered with the director's event dispatcher at a
// fixed priority for its lifetime, it writes down every touch of every touch event it receives.
#pragma once

#include <vector>

#include "director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"

namespace gltest {

// Turns the touch events that the director's dispatcher delivers into flat records a test can
// inspect. The constructor registers four callbacks, and each passes its touch list to note() with
// its own event code; note() counts the event and copies the values out of each touch. take()
// hands the records over and starts again from nothing. The records hold values instead of Touch
// pointers, so reading them later does not depend on the touches still being there.
struct TouchRecord {
    engine::EventTouch::EventCode code;
    int id;
    engine::Vec2 inView;
    engine::Vec2 location;
    float force;
    float maxForce;
};

class TouchRecorder {
public:
    TouchRecorder()
    {
        _listener = engine::EventListenerTouchAllAtOnce::create();
        using Code = engine::EventTouch::EventCode;
        _listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            note(Code::BEGAN, t);
        };
        _listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            note(Code::MOVED, t);
        };
        _listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            note(Code::ENDED, t);
        };
        _listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            note(Code::CANCELLED, t);
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener,
                                                                                                 -1);
    }
    ~TouchRecorder()
    {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    }
    // The callbacks capture this, so a copy's listener would still write into the first recorder,
    // and both destructors would remove the same listener.
    TouchRecorder(const TouchRecorder&) = delete;
    TouchRecorder& operator=(const TouchRecorder&) = delete;

    // Touch events received (one per dispatch), and every touch of them in order.
    int events = 0;
    std::vector<TouchRecord> touches;

    // Swapping with an empty vector moves the records out without copying them. After one event of
    // two touches it returns two records, and a second call returns none.
    std::vector<TouchRecord> take()
    {
        std::vector<TouchRecord> out;
        out.swap(touches);
        events = 0;
        return out;
    }

private:
    void note(engine::EventTouch::EventCode code, const std::vector<engine::Touch*>& list)
    {
        // Counted per call, not per touch: an event of three touches adds 1 here and three records
        // below.
        ++events;
        for (engine::Touch* touch : list)
            touches.push_back(TouchRecord{code, touch->getID(), touch->getLocationInView(),
                                          touch->getLocation(), touch->getCurrentForce(),
                                          touch->getMaxForce()});
    }

    engine::EventListenerTouchAllAtOnce* _listener = nullptr;
};

} // namespace gltest
