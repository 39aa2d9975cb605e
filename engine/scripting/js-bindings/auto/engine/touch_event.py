# The touch point and the base of the dispatched events: cc.Touch, cc.Event, cc.EventTouch.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::Event::Type": [
            "TOUCH", "KEYBOARD", "ACCELERATION", "MOUSE", "FOCUS", "GAME_CONTROLLER", "CUSTOM",
        ],
        "engine::EventTouch::EventCode": ["BEGAN", "MOVED", "ENDED", "CANCELLED"],
    },
    # The phases of a touch event, as getEventCode gives them.
    "constants": [
        {"object": "cc.EventTouch.EventCode", "enum": "engine::EventTouch::EventCode",
         "header": "foundation/events/EventTouch.h", "values": ["BEGAN", "MOVED", "ENDED", "CANCELLED"]},
    ],
    "classes": [
        {
            "script": "Touch",
            "native": "engine::Touch",
            "header": "foundation/events/Touch.h",
            "functions": [
                {"script": "getPreviousLocationInView", "result": "Vec2"},
                {"script": "getLocation", "result": "Vec2"},
                {"script": "getDelta", "result": "Vec2"},
                {"script": "getStartLocationInView", "result": "Vec2"},
                {"script": "getCurrentForce", "result": "float"},
                {"script": "getStartLocation", "result": "Vec2"},
                {"script": "getID", "result": "int"},
                {"script": "setTouchInfo", "arity": 3, "forms": [
                    {"args": ["int id", "float x", "float y", "float force", "float maxForce"]},
                    {"args": ["int id", "float x", "float y"]},
                ]},
                {"script": "getMaxForce", "result": "float"},
                {"script": "getLocationInView", "result": "Vec2"},
                {"script": "getPreviousLocation", "result": "Vec2"},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
            ],
        },
        {
            "script": "Event",
            "native": "engine::Event",
            "header": ["foundation/events/Event.h", "scene/Node.h"],
            "constructor_args": ["enum engine::Event::Type type"],
            "sample": "new cc.Event(6)",
            "functions": [
                {"script": "isStopped", "result": "bool"},
                {"script": "getType", "result": "enum"},
                {"script": "getCurrentTarget", "result": "object Node"},
                {"script": "stopPropagation"},
            ],
        },
        {
            "script": "EventTouch",
            "native": "engine::EventTouch",
            "header": "foundation/events/EventTouch.h",
            "parent": "engine::Event",
            "functions": [
                {"script": "getEventCode", "result": "enum"},
                {"script": "setEventCode", "args": ["enum engine::EventTouch::EventCode code"]},
                {"script": "getTouches", "manual": "js_engine_EventTouch_getTouches", "arity": 0},
                {"script": "setTouches", "manual": "js_engine_EventTouch_setTouches", "arity": 0},
            ],
        },
    ],
}
