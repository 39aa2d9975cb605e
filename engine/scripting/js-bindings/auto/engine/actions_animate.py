# The interval actions that carry an object or a callback: cc.Animate plays a frame animation,
# cc.TargetedAction runs an action on a forced target, cc.ActionFloat hands a running value to a
# script function.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        # The engine refuses a null animation (initWithAnimation false, create null).
        {
            "script": "Animate",
            "native": "engine::Animate",
            "header": ["scene/actions/ActionInterval.h", "scene/Animation.h"],
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithAnimation", "args": ["object Animation animation"], "result": "bool"},
                # A const and a non-const getter.
                {"script": "getAnimation", "result": "object Animation", "count_report": "plain"},
                {"script": "getCurrentFrameIndex", "result": "int"},
                {"script": "setAnimation", "args": ["object Animation animation"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["object Animation animation"], "result": "new object Animate"},
            ],
        },
        # The engine refuses a null action (initWithTarget false, create null); a null target is allowed.
        {
            "script": "TargetedAction",
            "native": "engine::TargetedAction",
            "header": ["scene/actions/ActionInterval.h", "scene/Node.h"],
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                # A const and a non-const getter.
                {"script": "getForcedTarget", "result": "object Node", "count_report": "plain"},
                {"script": "initWithTarget", "args": ["object Node target", "object FiniteTimeAction action"],
                 "result": "bool"},
                {"script": "setForcedTarget", "args": ["object Node forcedTarget"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["object Node target", "object FiniteTimeAction action"],
                 "result": "new object TargetedAction"},
            ],
        },
        {
            "script": "ActionFloat",
            "native": "engine::ActionFloat",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "float from", "float to",
                                                        "function callback(float value)"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "float from", "float to",
                                              "function callback(float value)"],
                 "result": "new object ActionFloat"},
            ],
        },
    ],
}
