# The event dispatcher, the event listeners and the event objects other than touches.
# Format: tools/bindgen/README.md.
# Operations the engine runs on what it is given (a listener, a target node, an event) refuse null
# where it would reach a null pointer; a fixed priority of 0 is the engine's mark of scene-graph
# listeners and is refused as well.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        # Types 1 to 5 remove their listeners; any other int removes nothing.
        "engine::EventListener::Type": "any",
        "engine::EventMouse::MouseEventType": ["NONE", "DOWN", "UP", "MOVE", "SCROLL"],
    },
    # The numbers the script half reads, from the engine's enumerators (jsb_boot.js's listener
    # helpers and parseKeyCode).
    "constants": [
        # The kinds cc.EventListener.create({event: ...}) takes.
        {"object": "cc.EventListener", "enum": "engine::EventListener::Type",
         "header": "foundation/events/EventListener.h",
         "values": ["TOUCH_ONE_BY_ONE", "TOUCH_ALL_AT_ONCE", "KEYBOARD", "MOUSE", "ACCELERATION", "FOCUS",
                    "CUSTOM"]},
        # The key codes by name: the keys of cc.KEY are what parseKeyCode takes.
        {"object": "cc.KEY", "enum": "engine::EventKeyboard::KeyCode",
         "header": "foundation/events/EventKeyboard.h",
         "values": {"left": "KEY_DPAD_LEFT", "right": "KEY_DPAD_RIGHT", "up": "KEY_DPAD_UP",
                    "down": "KEY_DPAD_DOWN", "enter": "KEY_ENTER", "escape": "KEY_ESCAPE", "space": "KEY_SPACE",
                    "a": "KEY_A", "b": "KEY_B", "c": "KEY_C", "d": "KEY_D", "e": "KEY_E", "f": "KEY_F",
                    "g": "KEY_G", "h": "KEY_H", "i": "KEY_I", "j": "KEY_J", "k": "KEY_K", "l": "KEY_L",
                    "m": "KEY_M", "n": "KEY_N", "o": "KEY_O", "p": "KEY_P", "q": "KEY_Q", "r": "KEY_R",
                    "s": "KEY_S", "t": "KEY_T", "u": "KEY_U", "v": "KEY_V", "w": "KEY_W", "x": "KEY_X",
                    "y": "KEY_Y", "z": "KEY_Z"}},
    ],
    "classes": [
        {
            "script": "EventDispatcher",
            "native": "engine::EventDispatcher",
            "header": ["foundation/events/EventDispatcher.h", "foundation/events/EventListener.h",
                       "foundation/events/EventListenerCustom.h", "foundation/events/EventCustom.h",
                       "foundation/events/Event.h", "scene/Node.h"],
            "functions": [
                {"script": "setEnabled", "args": ["bool isEnabled"]},
                {"script": "removeAllListeners", "call": "removeAllEventListeners"},
                {"script": "addEventListenerWithSceneGraphPriority",
                 "args": ["object EventListener listener", "object Node node"],
                 "check": "{0} != nullptr && {1} != nullptr"},
                {"script": "addCustomListener", "call": "addCustomEventListener",
                 "args": ["string eventName", "function callback(object EventCustom event)"],
                 "result": "object EventListenerCustom"},
                {"script": "addEventListenerWithFixedPriority",
                 "args": ["object EventListener listener", "int fixedPriority"],
                 "check": "{0} != nullptr && {1} != 0"},
                {"script": "removeListeners", "arity": 1, "forms": [
                    {"args": ["object Node target"], "call": "{self}->removeEventListenersForTarget({0}, false)"},
                    {"args": ["object Node target", "bool recursive"], "call": "removeEventListenersForTarget",
                     "check": "{0} != nullptr || !{1}"},
                    {"args": ["enum engine::EventListener::Type listenerType"], "call": "removeEventListenersForType"},
                ], "native": "removeEventListenersForTarget"},
                {"script": "resumeTarget", "call": "resumeEventListenersForTarget",
                 "args": ["object Node target", "bool recursive = false"], "check": "{0} != nullptr"},
                {"script": "setPriority", "args": ["object EventListener listener", "int fixedPriority"],
                 "check": "{0} == nullptr || {1} != 0", "call": "{self}->setPriority({0}, {1})"},
                {"script": "dispatchEvent", "args": ["object Event event"], "check": "{0} != nullptr"},
                {"script": "pauseTarget", "call": "pauseEventListenersForTarget",
                 "args": ["object Node target", "bool recursive = false"], "check": "{0} != nullptr || !{1}"},
                {"script": "removeCustomListeners", "call": "removeCustomEventListeners", "args": ["string customEventName"]},
                {"script": "removeListener", "call": "removeEventListener", "args": ["object EventListener listener"]},
                {"script": "isEnabled", "result": "bool"},
            ],
        },
        {
            "script": "EventListener",
            "native": "engine::EventListener",
            "header": "foundation/events/EventListener.h",
            "constructor": "silent",
            "functions": [
                {"script": "setEnabled", "args": ["bool enabled"]},
                {"script": "isEnabled", "result": "bool"},
                {"script": "clone", "result": "object EventListener"},
                {"script": "checkAvailable", "result": "bool"},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
            ],
        },
        # A non-function leaves the callback empty, which is no error: the listener skips an empty one.
        {
            "script": "EventListenerAcceleration",
            "native": "engine::EventListenerAcceleration",
            "header": ["foundation/events/EventListenerAcceleration.h", "foundation/events/Acceleration.h"],
            "parent": "engine::EventListener",
            "functions": [
                {"script": "init", "access": "protected", "result": "bool",
                 "args": ["function callback(Acceleration acceleration, object Event event)"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object EventListenerAcceleration",
                 "args": ["function callback(Acceleration acceleration, object Event event)"]},
            ],
        },
        {
            "script": "EventListenerCustom",
            "native": "engine::EventListenerCustom",
            "header": ["foundation/events/EventListenerCustom.h", "foundation/events/EventCustom.h"],
            "parent": "engine::EventListener",
            "static_functions": [
                {"script": "create", "result": "new object EventListenerCustom",
                 "args": ["string eventName", "function callback(object EventCustom event)"]},
            ],
        },
        {
            "script": "EventListenerFocus",
            "native": "engine::EventListenerFocus",
            "header": "foundation/events/EventListenerFocus.h",
            "parent": "engine::EventListener",
            "functions": [
                {"script": "init", "access": "protected", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_EventListenerFocus_create",
                 "arity": 0, "property": "readonly"},
            ],
        },
        {
            "script": "EventListenerKeyboard",
            "native": "engine::EventListenerKeyboard",
            "header": "foundation/events/EventListenerKeyboard.h",
            "parent": "engine::EventListener",
            "functions": [
                {"script": "init", "access": "protected", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_EventListenerKeyboard_create",
                 "arity": 0, "property": "readonly"},
            ],
        },
        {
            "script": "EventListenerMouse",
            "native": "engine::EventListenerMouse",
            "header": "foundation/events/EventListenerMouse.h",
            "parent": "engine::EventListener",
            "functions": [
                {"script": "init", "access": "protected", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_EventListenerMouse_create",
                 "arity": 0, "property": "readonly"},
            ],
        },
        {
            "script": "EventListenerTouchOneByOne",
            "native": "engine::EventListenerTouchOneByOne",
            "header": "foundation/events/EventListenerTouch.h",
            "parent": "engine::EventListener",
            "functions": [
                {"script": "init", "access": "protected", "result": "bool"},
                {"script": "isSwallowTouches", "result": "bool"},
                {"script": "setSwallowTouches", "args": ["bool needSwallow"]},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_EventListenerTouchOneByOne_create",
                 "arity": 0, "property": "readonly"},
            ],
        },
        {
            "script": "EventListenerTouchAllAtOnce",
            "native": "engine::EventListenerTouchAllAtOnce",
            "header": "foundation/events/EventListenerTouch.h",
            "parent": "engine::EventListener",
            "functions": [
                {"script": "init", "access": "protected", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_EventListenerTouchAllAtOnce_create",
                 "arity": 0, "property": "readonly"},
            ],
        },
        {
            "script": "EventAcceleration",
            "native": "engine::EventAcceleration",
            "header": ["foundation/events/EventAcceleration.h", "foundation/events/Acceleration.h"],
            "parent": "engine::Event",
            "constructor_args": ["Acceleration acceleration"],
            "sample": "new cc.EventAcceleration({x: 0, y: 0, z: 0, timestamp: 0})",
        },
        {
            "script": "EventCustom",
            "native": "engine::EventCustom",
            "header": "foundation/events/EventCustom.h",
            "parent": "engine::Event",
            "constructor_args": ["string eventName"],
            "sample": "new cc.EventCustom('sample')",
            "functions": [
                {"script": "getEventName", "result": "string"},
            ],
        },
        {
            "script": "EventFocus",
            "native": "engine::EventFocus",
            "header": ["foundation/events/EventFocus.h", "widgets/Widget.h"],
            "parent": "engine::Event",
            # The widget losing the focus, then the one getting it; either may be null.
            "constructor_args": ["object engine::ui::Widget widgetLoseFocus", "object engine::ui::Widget widgetGetFocus"],
            "sample": "new cc.EventFocus(null, null)",
        },
        {
            "script": "EventMouse",
            "native": "engine::EventMouse",
            "header": "foundation/events/EventMouse.h",
            "parent": "engine::Event",
            "constructor_args": ["enum engine::EventMouse::MouseEventType mouseEventCode"],
            "sample": "new cc.EventMouse(1)",
            "functions": [
                {"script": "getButton", "call": "getMouseButton", "result": "int"},
                {"script": "getLocation", "result": "Vec2"},
                {"script": "setButton", "call": "setMouseButton", "args": ["int button"]},
                {"script": "setScrollData", "args": ["float scrollX", "float scrollY"]},
                {"script": "getPreviousLocationInView", "result": "Vec2"},
                {"script": "getDelta", "result": "Vec2"},
                {"script": "getStartLocation", "result": "Vec2"},
                {"script": "getLocationY", "call": "getCursorY", "result": "float"},
                {"script": "getLocationX", "call": "getCursorX", "result": "float"},
                {"script": "getLocationInView", "result": "Vec2"},
                {"script": "getScrollY", "result": "float"},
                {"script": "setLocation", "call": "setCursorPosition", "args": ["float x", "float y"]},
                {"script": "getScrollX", "result": "float"},
                {"script": "getPreviousLocation", "result": "Vec2"},
                {"script": "getStartLocationInView", "result": "Vec2"},
            ],
        },
    ],
}
