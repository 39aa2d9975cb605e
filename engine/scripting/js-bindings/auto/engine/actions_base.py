# The roots of the action classes: cc.Action (the protocol every action follows), cc.FiniteTimeAction
# (an action with a duration) and the two actions made directly on the base, cc.Speed and cc.Follow.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "Action",
            "native": "engine::Action",
            "header": ["scene/actions/Action.h", "scene/Node.h"],
            "extend": True,
            "functions": [
                {"script": "startWithTarget", "args": ["object Node target"]},
                {"script": "stop"},
                {"script": "step", "args": ["float dt"]},
                {"script": "update", "args": ["float time"]},
                {"script": "isDone", "result": "bool"},
                {"script": "clone", "result": "object Action"},
                {"script": "reverse", "result": "object Action"},
                {"script": "getTarget", "result": "object Node"},
                {"script": "setTarget", "args": ["object Node target"]},
                {"script": "getOriginalTarget", "result": "object Node"},
                {"script": "setOriginalTarget", "args": ["object Node originalTarget"]},
                {"script": "getTag", "result": "int"},
                {"script": "setTag", "args": ["int tag"]},
                {"script": "getFlags", "result": "uint"},
                {"script": "setFlags", "args": ["uint flags"]},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
            ],
        },
        {
            "script": "FiniteTimeAction",
            "native": "engine::FiniteTimeAction",
            "header": "scene/actions/Action.h",
            "parent": "engine::Action",
            "constructor": "silent",
            "sample": "cc.DelayTime.create(1)",
            "functions": [
                {"script": "setDuration", "args": ["float duration"]},
                {"script": "getDuration", "result": "float"},
            ],
        },
        # The engine refuses a null inner action (initWithAction false, create null).
        {
            "script": "Speed",
            "native": "engine::Speed",
            "header": ["scene/actions/Action.h", "scene/actions/ActionInterval.h"],
            "parent": "engine::Action",
            "functions": [
                {"script": "initWithAction", "args": ["object ActionInterval action", "float speed"],
                 "result": "bool"},
                {"script": "setInnerAction", "args": ["object ActionInterval action"]},
                {"script": "getInnerAction", "result": "object ActionInterval"},
                {"script": "_setSpeed", "args": ["float speed"], "call": "setSpeed"},
                {"script": "_getSpeed", "call": "getSpeed", "result": "float"},
            ],
            "static_functions": [
                {"script": "create", "args": ["object ActionInterval action", "float speed"],
                 "result": "new object Speed"},
            ],
        },
        # The engine refuses a null followed node (initWithTarget false, create null); the zero rectangle
        # stands for no boundary.
        {
            "script": "Follow",
            "native": "engine::Follow",
            "header": ["scene/actions/Action.h", "scene/Node.h"],
            "parent": "engine::Action",
            "extend": True,
            "functions": [
                {"script": "initWithTarget", "args": ["object Node followedNode",
                                                      "Rect rect = engine::Rect::ZERO"],
                 "result": "bool"},
                {"script": "setBoundarySet", "args": ["bool value"]},
                {"script": "isBoundarySet", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["object Node followedNode", "Rect rect = engine::Rect::ZERO"],
                 "result": "new object Follow"},
            ],
        },
    ],
}
