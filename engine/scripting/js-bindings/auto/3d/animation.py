# 3D skeletal animation: jsb.Animation3D (the curves of a model file's animation, shared through
# the animation cache) and jsb.Animate3D (the action that plays one on a 3D sprite's bones).
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::Animate3DQuality": ["QUALITY_NONE", "QUALITY_LOW", "QUALITY_HIGH"],
    },
    "classes": [
        {
            "script": "Animate3D",
            "native": "engine::Animate3D",
            "header": ["3d/Animate3D.h", "3d/Animation3D.h"],
            "parent": "engine::ActionInterval",
            "functions": [
                {"script": "setKeyFrameUserInfo", "args": ["int keyFrame", "ValueMap userInfo"]},
                {"script": "getSpeed", "result": "float"},
                {"script": "setQuality", "args": ["enum engine::Animate3DQuality quality"]},
                {"script": "setWeight", "args": ["float weight"]},
                {"script": "removeFromMap", "call": None},
                {"script": "initWithFrames",
                 "args": ["nonnull object Animation3D animation", "int startFrame", "int endFrame", "float frameRate"],
                 "result": "bool"},
                {"script": "getOriginInterval", "result": "float"},
                {"script": "setSpeed", "args": ["float speed"]},
                {"script": "init", "result": "bool", "forms": [
                    {"args": ["nonnull object Animation3D animation", "float fromTime", "float duration"]},
                    {"args": ["nonnull object Animation3D animation"]},
                ]},
                {"script": "setOriginInterval", "args": ["float interval"]},
                {"script": "getWeight", "result": "float"},
                {"script": "getQuality", "result": "enum"},
            ],
            "static_functions": [
                {"script": "create", "result": "object Animate3D", "forms": [
                    {"args": ["nonnull object Animation3D animation", "float fromTime", "float duration"]},
                    {"args": ["nonnull object Animation3D animation"]},
                ]},
                {"script": "getTransitionTime", "result": "float"},
                {"script": "createWithFrames",
                 "args": ["nonnull object Animation3D animation", "int startFrame", "int endFrame",
                          "float frameRate = 30.0f"],
                 "result": "new object Animate3D"},
                {"script": "setTransitionTime", "args": ["float time"]},
            ],
        },
        {
            "script": "Animation3D",
            "native": "engine::Animation3D",
            "header": "3d/Animation3D.h",
            "sample": "jsb.Animation3D.create(fixture('models3d/arm.c3b'))",
            "functions": [
                {"script": "initWithFile", "args": ["string path", "string animationName"], "result": "bool"},
                # The animation records have no script form.
                {"script": "init", "args": ["raw const engine::Animation3DData& data"], "result": "bool"},
                {"script": "getBoneCurveByName", "args": ["string boneName"],
                 "result": "object engine::Animation3D::Curve"},
                {"script": "getDuration", "result": "float"},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_3d_Animation3D_create", "arity": 2},
            ],
        },
        {
            # The curves of one bone: scripts can hold one, and do nothing with it. Owned by its
            # animation, which the animation cache keeps for the rest of the run.
            "script": "Animation3DCurve",
            "native": "engine::Animation3D::Curve",
            "header": "3d/Animation3D.h",
            "constructor": "silent",
            "is_ref": False,
        },
    ],
}
