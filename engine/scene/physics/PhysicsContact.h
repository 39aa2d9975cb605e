// PhysicsContact: the "PhysicsContactEvent" custom event the 2D physics world dispatches for a
// pair of touching shapes whose contact-test bitmasks match: begin, then pre-solve and post-solve
// for every step they touch, then separate. One contact object lives from begin to separate.
// Listeners may clear the result flag in begin or pre-solve to have the collision ignored.
#pragma once

#include <memory>

#include <chipmunk/chipmunk.h>

#include "foundation/events/EventCustom.h"
#include "foundation/math/Vec2.h"

namespace engine {

class PhysicsShape;
class PhysicsWorld;

// Contact points and normal of a contact, as the arbiter reported them.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

class PhysicsContact : public EventCustom {
public:
    static constexpr const char* PHYSICSCONTACT_EVENT_NAME = "PhysicsContactEvent";

    enum class EventCode { NONE = 0, BEGIN = 1, PRESOLVE = 2, POSTSOLVE = 3, SEPARATE = 4 };

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    EventCode getEventCode() const { return _eventCode; }
    PhysicsWorld* getWorld() const { return _world; }

    bool getResult() const { return _result; }
    void setResult(bool result) { _result = result; }
    bool isNotificationEnabled() const { return _notificationEnable; }
    void setNotificationEnable(bool enable) { _notificationEnable = enable; }
    void* getData() const { return _data; }
    void setData(void* data) { _data = data; }

    // The Chipmunk arbiter: valid only while a listener is being called.
    cpArbiter* getArbiter() const { return _contactInfo; }
    // The current points and normal, read from the arbiter: call it only from a listener. The
    // record is valid until the next call or the contact's end.
    const PhysicsContactData* getContactData();
    // The record the previous getContactData call returned, or null.
    const PhysicsContactData* getPreContactData() const { return _preContactData.get(); }

protected:
    friend class PhysicsWorld;

    // Null when either shape is null.
    static PhysicsContact* construct(PhysicsShape* a, PhysicsShape* b);

    PhysicsContact();
    ~PhysicsContact() override;

    PhysicsWorld* _world = nullptr;
    PhysicsShape* _shapeA = nullptr;
    PhysicsShape* _shapeB = nullptr;
    EventCode _eventCode = EventCode::NONE;
    bool _notificationEnable = true;
    bool _result = true;
    void* _data = nullptr;
    cpArbiter* _contactInfo = nullptr;
    std::unique_ptr<PhysicsContactData> _contactData;
    std::unique_ptr<PhysicsContactData> _preContactData;
};

} // namespace engine
