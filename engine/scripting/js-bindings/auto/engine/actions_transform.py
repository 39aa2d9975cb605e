# The transform actions: rotations, moves, skews, jumps and Bezier paths. The create and initWithDuration of
# cc.BezierBy and cc.BezierTo take a configuration of points and are hand-written (manual/). Format:
# tools/bindgen/README.md. Functions are listed in registration order.
{
    # Signatures that several of the classes below share: a name in a class's function list stands for
    # the set's functions, {class} for the class's native class (tools/bindgen/README.md).
    "signatures": {
        # cc.JumpBy and cc.JumpTo: a number of jumps of a height towards or by a position.
        "jump init": [
            {"script": "initWithDuration", "args": ["float duration", "Vec2 position", "float height",
                                                    "int jumps"], "result": "bool"},
        ],
        "jump create": [
            {"script": "create", "args": ["float duration", "Vec2 position", "float height", "int jumps"],
             "result": "new object {class}"},
        ],
    },
    "classes": [
        {
            "script": "RotateTo",
            "native": "engine::RotateTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "arity": 2, "result": "bool", "forms": [
                    {"args": ["float duration", "float dstAngleX", "float dstAngleY"]},
                    {"args": ["float duration", "Vec3 dstAngle3D"]},
                ]},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object RotateTo", "forms": [
                    {"args": ["float duration", "float dstAngleX", "float dstAngleY"]},
                    {"args": ["float duration", "float dstAngle"]},
                    {"args": ["float duration", "Vec3 dstAngle3D"]},
                ]},
            ],
        },
        {
            "script": "RotateBy",
            "native": "engine::RotateBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "arity": 2, "result": "bool", "forms": [
                    {"args": ["float duration", "float deltaAngle"]},
                    {"args": ["float duration", "Vec3 deltaAngle3D"]},
                    {"args": ["float duration", "float deltaAngleZ_X", "float deltaAngleZ_Y"]},
                ]},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object RotateBy", "forms": [
                    {"args": ["float duration", "float deltaAngle"]},
                    {"args": ["float duration", "Vec3 deltaAngle3D"]},
                    {"args": ["float duration", "float deltaAngleZ_X", "float deltaAngleZ_Y"]},
                ]},
            ],
        },
        # The Vec3 form first: a point without a numeric z falls through to the Vec2 form.
        {
            "script": "MoveBy",
            "native": "engine::MoveBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "arity": 2, "result": "bool", "forms": [
                    {"args": ["float duration", "Vec3 deltaPosition"]},
                    {"args": ["float duration", "Vec2 deltaPosition"]},
                ]},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object MoveBy", "forms": [
                    {"args": ["float duration", "Vec3 deltaPosition"]},
                    {"args": ["float duration", "Vec2 deltaPosition"]},
                ]},
            ],
        },
        {
            "script": "MoveTo",
            "native": "engine::MoveTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::MoveBy",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "arity": 2, "result": "bool", "forms": [
                    {"args": ["float duration", "Vec3 position"]},
                    {"args": ["float duration", "Vec2 position"]},
                ]},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object MoveTo", "forms": [
                    {"args": ["float duration", "Vec3 position"]},
                    {"args": ["float duration", "Vec2 position"]},
                ]},
            ],
        },
        {
            "script": "SkewTo",
            "native": "engine::SkewTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float t", "float sx", "float sy"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float t", "float sx", "float sy"],
                 "result": "new object SkewTo"},
            ],
        },
        {
            "script": "SkewBy",
            "native": "engine::SkewBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::SkewTo",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float t", "float deltaSkewX", "float deltaSkewY"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float t", "float deltaSkewX", "float deltaSkewY"],
                 "result": "new object SkewBy"},
            ],
        },
        {
            "script": "JumpBy",
            "native": "engine::JumpBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": ["jump init"],
            "static_functions": ["jump create"],
        },
        {
            "script": "JumpTo",
            "native": "engine::JumpTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::JumpBy",
            "extend": True,
            "functions": ["jump init"],
            "static_functions": ["jump create"],
        },
        {
            "script": "BezierBy",
            "native": "engine::BezierBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "manual": "js_BezierBy_initWithDuration", "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_BezierBy_create", "arity": 2, "property": "readonly"},
            ],
        },
        {
            "script": "BezierTo",
            "native": "engine::BezierTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::BezierBy",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "manual": "js_BezierTo_initWithDuration", "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_BezierTo_create", "arity": 2, "property": "readonly"},
            ],
        },
    ],
}
