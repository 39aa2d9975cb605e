# The simple interval actions: scale, blink, fade, tint, delay and time reversal.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    # Signatures that several of the classes below share: a name in a class's function list stands for
    # the set's functions, {class} for the class's native class (tools/bindgen/README.md).
    "signatures": {
        # cc.ScaleTo and cc.ScaleBy: one scale for all axes, x, y and z, or x and y.
        "scale create": [
            {"script": "create", "arity": 2, "result": "object {class}", "forms": [
                {"args": ["float duration", "float s"]},
                {"args": ["float duration", "float sx", "float sy", "float sz"]},
                {"args": ["float duration", "float sx", "float sy"]},
            ]},
        ],
        # cc.FadeIn and cc.FadeOut: made from a duration, each the other's reverse.
        "fade in or out": [
            {"script": "setReverseAction", "args": ["object FadeTo action"]},
        ],
        "fade in or out create": [
            {"script": "create", "args": ["float duration"], "result": "new object {class}"},
        ],
    },
    "classes": [
        {
            "script": "ScaleTo",
            "native": "engine::ScaleTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "arity": 2, "result": "bool", "forms": [
                    {"args": ["float duration", "float s"]},
                    {"args": ["float duration", "float sx", "float sy", "float sz"]},
                    {"args": ["float duration", "float sx", "float sy"]},
                ]},
            ],
            "static_functions": ["scale create"],
        },
        {
            "script": "ScaleBy",
            "native": "engine::ScaleBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ScaleTo",
            "extend": True,
            "static_functions": ["scale create"],
        },
        {
            "script": "Blink",
            "native": "engine::Blink",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "int blinks"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "int blinks"], "result": "new object Blink"},
            ],
        },
        {
            "script": "FadeTo",
            "native": "engine::FadeTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "ubyte opacity"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float duration", "ubyte opacity"],
                 "result": "new object FadeTo"},
            ],
        },
        {
            "script": "FadeIn",
            "native": "engine::FadeIn",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::FadeTo",
            "extend": True,
            "functions": ["fade in or out"],
            "static_functions": ["fade in or out create"],
        },
        {
            "script": "FadeOut",
            "native": "engine::FadeOut",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::FadeTo",
            "extend": True,
            "functions": ["fade in or out"],
            "static_functions": ["fade in or out create"],
        },
        {
            "script": "TintTo",
            "native": "engine::TintTo",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration", "args": ["float duration", "ubyte red", "ubyte green",
                                                        "ubyte blue"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object TintTo", "forms": [
                    {"args": ["float duration", "ubyte red", "ubyte green", "ubyte blue"]},
                    {"args": ["float duration", "Color3B color"]},
                ]},
            ],
        },
        # The deltas reach the engine as the low 16 bits of their int conversion, read as signed.
        {
            "script": "TintBy",
            "native": "engine::TintBy",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithDuration",
                 "args": ["float duration", "int deltaRed", "int deltaGreen", "int deltaBlue"],
                 "call": "{self}->initWithDuration({0}, static_cast<int16_t>({1}), "
                         "static_cast<int16_t>({2}), static_cast<int16_t>({3}))",
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create",
                 "args": ["float duration", "int deltaRed", "int deltaGreen", "int deltaBlue"],
                 "call": "engine::TintBy::create({0}, static_cast<int16_t>({1}), "
                         "static_cast<int16_t>({2}), static_cast<int16_t>({3}))",
                 "result": "new object TintBy"},
            ],
        },
        {
            "script": "DelayTime",
            "native": "engine::DelayTime",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "static_functions": [
                {"script": "create", "args": ["float d"], "result": "new object DelayTime"},
            ],
        },
        # The engine refuses a null action (initWithAction false, create null).
        {
            "script": "ReverseTime",
            "native": "engine::ReverseTime",
            "header": "scene/actions/ActionInterval.h",
            "parent": "engine::ActionInterval",
            "extend": True,
            "functions": [
                {"script": "initWithAction", "args": ["object FiniteTimeAction action"], "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["object FiniteTimeAction action"],
                 "result": "new object ReverseTime"},
            ],
        },
    ],
}
