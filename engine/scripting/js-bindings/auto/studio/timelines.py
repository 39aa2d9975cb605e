# Timelines and the action that plays them: ccs.Timeline (the key frames of one property of one
# node), ccs.ActionTimelineData (the action tag by which timelines find their node) and
# ccs.ActionTimeline, whose callbacks are script functions tied to its script object.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "Timeline",
            "native": "studio::timeline::Timeline",
            "header": ["studio/timeline/Timeline.h", "studio/timeline/ActionTimeline.h",
                       "scene/Node.h"],
            "functions": [
                # A new timeline with the tag and clones of every frame.
                {"script": "clone", "result": "object studio::timeline::Timeline"},
                {"script": "gotoFrame", "args": ["int frameIndex"]},
                {"script": "setNode", "args": ["checked engine::Node node"]},
                {"script": "getActionTimeline", "result": "object studio::timeline::ActionTimeline"},
                # An index that would break the frame order puts the frame at its place in it.
                {"script": "insertFrame", "args": ["checked studio::timeline::Frame frame", "int index"]},
                {"script": "setActionTag", "args": ["int tag"]},
                {"script": "addFrame", "args": ["checked studio::timeline::Frame frame"]},
                {"script": "getFrames", "result": "array studio::timeline::Frame"},
                {"script": "getActionTag", "result": "int"},
                {"script": "getNode", "result": "object engine::Node"},
                {"script": "removeFrame", "args": ["checked studio::timeline::Frame frame"]},
                {"script": "setActionTimeline", "args": ["checked studio::timeline::ActionTimeline action"]},
                {"script": "stepToFrame", "args": ["int frameIndex"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object studio::timeline::Timeline"},
            ],
        },
        {
            "script": "ActionTimelineData",
            "native": "studio::timeline::ActionTimelineData",
            "header": "studio/timeline/ActionTimeline.h",
            "functions": [
                {"script": "setActionTag", "args": ["int actionTag"]},
                {"script": "init", "args": ["int actionTag"], "result": "bool"},
                {"script": "getActionTag", "result": "int"},
            ],
            "static_functions": [
                {"script": "create", "args": ["int actionTag"], "result": "new object studio::timeline::ActionTimelineData"},
            ],
        },
        {
            "script": "ActionTimeline",
            "native": "studio::timeline::ActionTimeline",
            "header": "studio/timeline/ActionTimeline.h",
            "parent": "engine::Action",
            # The callbacks are held by the engine action alone: replacing, clearing or removing one
            # (or destroying the action) releases the script function.
            "functions": [
                {"script": "setFrameEventCallFunc",
                 "args": ["function callback(object studio::timeline::Frame frame)"]},
                {"script": "clearFrameEndCallFuncs"},
                {"script": "setAnimationEndCallFunc", "args": ["string animationName", "function callback"]},
                {"script": "addTimeline", "args": ["checked studio::timeline::Timeline timeline"]},
                {"script": "getCurrentFrame", "result": "int"},
                {"script": "getStartFrame", "result": "int"},
                {"script": "pause"},
                {"script": "start"},
                {"script": "init", "result": "bool"},
                {"script": "removeTimeline", "args": ["checked studio::timeline::Timeline timeline"]},
                {"script": "setLastFrameCallFunc", "args": ["function callback"]},
                {"script": "isAnimationInfoExists", "native": "IsAnimationInfoExists", "call": "IsAnimationInfoExists",
                 "args": ["string animationName"], "result": "bool"},
                {"script": "getTimelines", "result": "array studio::timeline::Timeline"},
                {"script": "play", "args": ["string animationName", "bool loop"]},
                # For a name without a record: {name: "", startIndex: 0, endIndex: 0}.
                {"script": "getAnimationInfo", "args": ["string animationName"], "result": "AnimationInfo"},
                {"script": "resume"},
                {"script": "addFrameEndCallFunc", "args": ["int frameIndex", "string funcKey", "function callback"]},
                {"script": "removeAnimationInfo", "args": ["string animationName"]},
                {"script": "getTimeSpeed", "result": "float"},
                # A name already there keeps its first record.
                {"script": "addAnimationInfo", "args": ["AnimationInfo animationInfo"]},
                {"script": "getDuration", "result": "int"},
                {"script": "gotoFrameAndPause", "args": ["int startIndex"]},
                {"script": "isPlaying", "result": "bool"},
                {"script": "removeFrameEndCallFuncs", "args": ["int frameIndex"]},
                {"script": "gotoFrameAndPlay", "arity": 1, "forms": [
                    {"args": ["int startIndex"]},
                    {"args": ["int startIndex", "bool loop"]},
                    {"args": ["int startIndex", "int endIndex", "bool loop"]},
                    {"args": ["int startIndex", "int endIndex", "int currentFrameIndex", "bool loop"]},
                ]},
                {"script": "clearFrameEventCallFunc"},
                {"script": "getEndFrame", "result": "int"},
                {"script": "setTimeSpeed", "args": ["float speed"]},
                {"script": "clearLastFrameCallFunc"},
                {"script": "setDuration", "args": ["int duration"]},
                # Only inside the played range.
                {"script": "setCurrentFrame", "args": ["int frameIndex"]},
                {"script": "removeFrameEndCallFunc", "args": ["int frameIndex", "string funcKey"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object studio::timeline::ActionTimeline"},
            ],
        },
    ],
}
