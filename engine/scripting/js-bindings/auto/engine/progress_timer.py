# The node that shows a sprite partially, cc.ProgressTimer, as scripts see it.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::ProgressTimer::Type": ["RADIAL", "BAR"],
    },
    "classes": [
        {
            "script": "ProgressTimer",
            "native": "engine::ProgressTimer",
            "header": ["scene/ProgressTimer.h", "scene/Sprite.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "initWithSprite", "args": ["object Sprite sprite"], "result": "bool"},
                {"script": "isReverseDirection", "result": "bool"},
                {"script": "setBarChangeRate", "args": ["Vec2 barChangeRate"]},
                {"script": "getPercentage", "result": "float"},
                {"script": "setSprite", "args": ["object Sprite sprite"]},
                {"script": "getType", "result": "enum"},
                {"script": "getSprite", "result": "object Sprite"},
                {"script": "setMidpoint", "args": ["Vec2 point"]},
                {"script": "getBarChangeRate", "result": "Vec2"},
                {"script": "setReverseDirection", "args": ["bool reverse"], "count_report": "plain"},
                {"script": "getMidpoint", "result": "Vec2"},
                {"script": "setPercentage", "args": ["float percentage"]},
                {"script": "setType", "args": ["enum engine::ProgressTimer::Type type"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["object Sprite sprite"], "result": "new object ProgressTimer"},
            ],
        },
    ],
}
