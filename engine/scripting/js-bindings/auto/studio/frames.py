# The key frames of editor timelines: the base ccs.Frame and one kind per animated property.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "studio::timeline::InnerActionType": ["LoopAction", "NoLoopAction", "SingleFrame"],
    },
    "signatures": {
        # A new autoreleased frame of the kind, with the engine's default values.
        "frame create": [
            {"script": "create", "result": "new object {class}"},
        ],
    },
    "classes": [
        {
            "script": "Frame",
            "native": "studio::timeline::Frame",
            "header": ["studio/timeline/Frame.h", "studio/timeline/Timeline.h",
                       "scene/Node.h"],
            # Abstract: it stands only as the parent of the kinds and the declared class of frame results.
            "constructor": "unavailable",
            "functions": [
                # The clone's script object is of the clone's own kind.
                {"script": "clone", "result": "object studio::timeline::Frame"},
                # The tween type is the engine's easing-curve code, passed on without a range test.
                {"script": "setTweenType", "args": ["int tweenType"]},
                {"script": "setNode", "args": ["checked engine::Node node"]},
                {"script": "setTimeline", "args": ["checked studio::timeline::Timeline timeline"]},
                {"script": "isEnterWhenPassed", "result": "bool"},
                {"script": "getTweenType", "result": "int"},
                {"script": "getFrameIndex", "result": "uint"},
                {"script": "apply", "args": ["float percent"]},
                {"script": "isTween", "result": "bool"},
                {"script": "setFrameIndex", "args": ["uint frameIndex"]},
                {"script": "setTween", "args": ["bool tween"]},
                {"script": "getTimeline", "result": "object studio::timeline::Timeline"},
                {"script": "getNode", "result": "object engine::Node"},
                # The easing curve's parameters as an array of numbers.
                {"script": "setEasingParams", "manual": "js_engine_studio_Frame_setEasingParams", "arity": 1},
                {"script": "getEasingParams", "manual": "js_engine_studio_Frame_getEasingParams", "arity": 0},
            ],
        },
        {
            "script": "ScaleFrame",
            "native": "studio::timeline::ScaleFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "setScaleY", "args": ["float scaleY"]},
                {"script": "setScaleX", "args": ["float scaleX"]},
                {"script": "getScaleY", "result": "float"},
                {"script": "getScaleX", "result": "float"},
                # Both factors take the one value.
                {"script": "setScale", "args": ["float scale"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "InnerActionFrame",
            "native": "studio::timeline::InnerActionFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            # Scripts set the animation name and the enter-with-name flag but do not read them back.
            "functions": [
                {"script": "getEndFrameIndex", "result": "int"},
                {"script": "getStartFrameIndex", "result": "int"},
                {"script": "getInnerActionType", "result": "enum"},
                {"script": "setEndFrameIndex", "args": ["int frameIndex"]},
                {"script": "setEnterWithName", "args": ["bool enterWithName"]},
                {"script": "setSingleFrameIndex", "args": ["int frameIndex"]},
                {"script": "setStartFrameIndex", "args": ["int frameIndex"]},
                {"script": "getSingleFrameIndex", "result": "int"},
                {"script": "setInnerActionType", "args": ["enum studio::timeline::InnerActionType type"]},
                {"script": "setAnimationName", "args": ["string animationName"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "ColorFrame",
            "native": "studio::timeline::ColorFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getColor", "result": "Color3B"},
                {"script": "setColor", "args": ["Color3B color"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "ZOrderFrame",
            "native": "studio::timeline::ZOrderFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getZOrder", "result": "int"},
                {"script": "setZOrder", "args": ["int zorder"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "SkewFrame",
            "native": "studio::timeline::SkewFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getSkewY", "result": "float"},
                {"script": "setSkewX", "args": ["float skewX"]},
                {"script": "setSkewY", "args": ["float skewY"]},
                {"script": "getSkewX", "result": "float"},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "RotationSkewFrame",
            "native": "studio::timeline::RotationSkewFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::SkewFrame",
            # Every method comes from its parents.
            "static_functions": ["frame create"],
        },
        {
            "script": "VisibleFrame",
            "native": "studio::timeline::VisibleFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "isVisible", "result": "bool"},
                {"script": "setVisible", "args": ["bool visible"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "PositionFrame",
            "native": "studio::timeline::PositionFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getX", "result": "float"},
                {"script": "getY", "result": "float"},
                {"script": "setPosition", "args": ["point position"]},
                {"script": "setX", "args": ["float x"]},
                {"script": "setY", "args": ["float y"]},
                {"script": "getPosition", "result": "point"},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "RotationFrame",
            "native": "studio::timeline::RotationFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "setRotation", "args": ["float rotation"]},
                {"script": "getRotation", "result": "float"},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "EventFrame",
            "native": "studio::timeline::EventFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            # new ccs.EventFrame() leaves enter-when-passed off until init has run; create runs it.
            "new_by_create": False,
            "functions": [
                {"script": "setEvent", "args": ["string event"]},
                {"script": "init", "call": "init"},
                {"script": "getEvent", "result": "string"},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "BlendFuncFrame",
            "native": "studio::timeline::BlendFuncFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "AlphaFrame",
            "native": "studio::timeline::AlphaFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getAlpha", "result": "ubyte"},
                # The low 8 bits of the value are stored: 300 stores 44.
                {"script": "setAlpha", "args": ["ubyte alpha"]},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "AnchorPointFrame",
            "native": "studio::timeline::AnchorPointFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "setAnchorPoint", "args": ["point anchorPoint"]},
                {"script": "getAnchorPoint", "result": "point"},
            ],
            "static_functions": ["frame create"],
        },
        {
            "script": "TextureFrame",
            "native": "studio::timeline::TextureFrame",
            "header": "studio/timeline/Frame.h",
            "parent": "studio::timeline::Frame",
            "functions": [
                {"script": "getTextureName", "result": "string"},
                {"script": "setTextureName", "args": ["string textureName"]},
            ],
            "static_functions": ["frame create"],
        },
    ],
}
