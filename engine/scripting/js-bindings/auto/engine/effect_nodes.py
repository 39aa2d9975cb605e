# Effect nodes: the fading ribbon behind a moving node and the node that renders its children through a grid:
# cc.MotionStreak and cc.NodeGrid. Format: tools/bindgen/README.md. Functions are listed in registration
# order.
{
    "classes": [
        {
            "script": "MotionStreak",
            "native": "engine::MotionStreak",
            "header": ["scene/MotionStreak.h", "renderer/Texture2D.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "reset"},
                {"script": "setTexture", "args": ["object Texture2D texture"]},
                {"script": "getTexture", "result": "object Texture2D"},
                {"script": "tintWithColor", "args": ["Color3B colors"]},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                {"script": "setStartingPositionInitialized", "args": ["bool initialized"]},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "isStartingPositionInitialized", "result": "bool"},
                {"script": "isFastMode", "result": "bool"},
                {"script": "getStroke", "result": "float"},
                {"script": "initWithFade", "arity": 5, "result": "bool", "forms": [
                    {"args": ["float fade", "float minSegment", "float stroke", "Color3B color",
                              "object Texture2D texture"]},
                    {"args": ["float fade", "float minSegment", "float stroke", "Color3B color",
                              "string path"]},
                ]},
                {"script": "setFastMode", "args": ["bool fastMode"]},
                {"script": "setStroke", "args": ["float stroke"]},
            ],
            "static_functions": [
                {"script": "create", "arity": 5, "result": "object MotionStreak", "forms": [
                    {"args": ["float fade", "float minSegment", "float stroke", "Color3B color",
                              "object Texture2D texture"]},
                    {"args": ["float fade", "float minSegment", "float stroke", "Color3B color",
                              "string imagePath"]},
                ]},
            ],
        },
        {
            "script": "NodeGrid",
            "native": "engine::NodeGrid",
            "header": ["scene/NodeGrid.h", "scene/actions/Grid.h"],
            "parent": "engine::Node",
            "functions": [
                {"script": "setTarget", "args": ["object Node target"]},
                {"script": "getGrid", "result": "object GridBase", "count_report": "plain"},
                {"script": "getGridRect", "result": "Rect"},
                # Added after the generated table; null takes the grid away.
                {"script": "setGrid", "args": ["object GridBase grid"]},
            ],
            "static_functions": [
                {"script": "create", "arity": 0, "result": "object NodeGrid", "forms": [
                    {"args": []},
                    {"args": ["Rect rect"]},
                ]},
            ],
        },
    ],
}
