# The layers: cc.Layer, cc.LayerRGBA, cc.LayerColor, cc.LayerGradient and cc.LayerMultiplex.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "Layer",
            "native": "engine::Layer",
            "header": "scene/Layer.h",
            "parent": "engine::Node",
            "extend": True,
            "static_functions": [
                {"script": "create", "result": "new object Layer"},
            ],
            "functions": [
                {"script": "init", "manual": "js_engine_CCLayer_init", "arity": 0},
            ],
        },
        {
            "script": "LayerRGBA",
            "native": "engine::__LayerRGBA",
            "header": "scene/Layer.h",
            "parent": "engine::Layer",
            "static_functions": [
                {"script": "create", "result": "new object __LayerRGBA"},
            ],
        },
        {
            "script": "LayerColor",
            "native": "engine::LayerColor",
            "header": "scene/Layer.h",
            "parent": "engine::Layer",
            "extend": True,
            "functions": [
                {"script": "changeWidthAndHeight", "args": ["float w", "float h"]},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                {"script": "changeWidth", "args": ["float w"]},
                {"script": "init", "native": "initWithColor", "arity": 1, "result": "bool", "forms": [
                    {"args": ["Color4B color", "float width", "float height"], "call": "initWithColor"},
                    {"args": ["Color4B color"], "call": "initWithColor"},
                ]},
                {"script": "changeHeight", "args": ["float h"]},
            ],
            "static_functions": [
                {"script": "create", "arity": 0, "result": "object LayerColor", "forms": [
                    {"args": []},
                    {"args": ["Color4B color"]},
                    {"args": ["Color4B color", "float width", "float height"]},
                ]},
            ],
        },
        {
            "script": "LayerGradient",
            "native": "engine::LayerGradient",
            "header": "scene/Layer.h",
            "parent": "engine::LayerColor",
            "extend": True,
            "functions": [
                {"script": "getStartColor", "result": "Color3B"},
                {"script": "isCompressedInterpolation", "result": "bool"},
                {"script": "getStartOpacity", "result": "uint"},
                {"script": "setVector", "args": ["Vec2 alongVector"]},
                {"script": "setStartOpacity", "args": ["ubyte opacity"]},
                {"script": "setCompressedInterpolation", "args": ["bool compressedInterpolation"]},
                {"script": "setEndOpacity", "args": ["ubyte opacity"]},
                {"script": "getVector", "result": "Vec2"},
                {"script": "setEndColor", "args": ["Color3B color"]},
                {"script": "initWithColor", "arity": 2, "result": "bool", "forms": [
                    {"args": ["Color4B start", "Color4B end"]},
                    {"args": ["Color4B start", "Color4B end", "Vec2 v"]},
                ]},
                {"script": "getEndColor", "result": "Color3B"},
                {"script": "getEndOpacity", "result": "uint"},
                {"script": "setStartColor", "args": ["Color3B color"]},
            ],
            "static_functions": [
                {"script": "create", "arity": 0, "result": "object LayerGradient", "forms": [
                    {"args": []},
                    {"args": ["Color4B start", "Color4B end"]},
                    {"args": ["Color4B start", "Color4B end", "Vec2 v"]},
                ]},
            ],
        },
        # The engine ignores an index that holds no layer (with a log line) and a null layer.
        {
            "script": "LayerMultiplex",
            "native": "engine::LayerMultiplex",
            "header": "scene/Layer.h",
            "parent": "engine::Layer",
            "extend": True,
            "functions": [
                {"script": "initWithArray", "args": ["vector Layer arrayOfLayers"], "result": "bool"},
                {"script": "switchToAndReleaseMe", "args": ["int n"]},
                {"script": "addLayer", "args": ["object Layer layer"]},
                {"script": "switchTo", "args": ["int n"]},
            ],
        },
    ],
}
