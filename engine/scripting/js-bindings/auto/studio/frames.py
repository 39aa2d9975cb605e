# The key frames of editor timelines: the base ccs.Frame and one kind per animated property.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "Frame",
            "native": "studio::timeline::Frame",
            "header": ["editor-support/studio/timeline/Frame.h", "editor-support/studio/timeline/Timeline.h",
                       "scene/Node.h"],
            # Abstract: it stands only as the parent of the kinds and the declared class of frame results.
            "constructor": "unavailable",
            "functions": [
                # The clone's script object is of the clone's own kind.
                {"script": "clone", "result": "object studio::timeline::Frame"},
                # The tween type is the engine's easing-curve code, passed on without a range test.
                {"script": "setTweenType", "args": ["int tweenType"]},
                {"script": "setNode", "args": ["object engine::Node node"]},
                {"script": "setTimeline", "args": ["object studio::timeline::Timeline timeline"]},
                {"script": "isEnterWhenPassed", "result": "bool"},
                {"script": "getTweenType", "result": "int"},
                {"script": "getFrameIndex", "result": "uint"},
                {"script": "apply", "args": ["float percent"]},
                {"script": "isTween", "result": "bool"},
                {"script": "setFrameIndex", "args": ["uint frameIndex"]},
                {"script": "setTween", "args": ["bool tween"]},
                {"script": "getTimeline", "result": "object studio::timeline::Timeline"},
                {"script": "getNode", "result": "object engine::Node"},
            ],
        },
    ],
}
