# The skeleton nodes: sp.Skeleton shows a skeleton read from a skeleton file and an atlas, and
# sp.SkeletonAnimation adds the animation state (tracks, mixes and listeners). The runtime's records
# reach scripts as fresh plain objects (the sp... kinds); the lookups of bones, slots, attachments and
# track entries are written by hand (manual/skeleton/).
#
# A node made without files has no skeleton: the natives that pose, draw or search it refuse it
# until initWithFile has loaded one.
# Format: tools/bindgen/README.md.
{
    "signatures": {
        # No file, or a skeleton file and an atlas with an optional scale (NaN refused); anything
        # else, and arguments that do not convert, give the count-free text.
        "file forms": [
            {"script": "create", "native": "createWithFile", "call": "createWithFile",
             "result": "object {class}", "forms": [
                 {"args": ["string skeletonDataFile", "string atlasFile"]},
                 {"args": ["string skeletonDataFile", "string atlasFile", "float scale"]},
             ]},
        ],
    },
    "classes": [
        {
            "script": "Skeleton",
            "native": "skeleton::SkeletonRenderer",
            "header": "skeleton/SkeletonRenderer.h",
            "parent": "engine::Node",
            "constructor_forms": [
                {"args": [], "call": ""},
                {"args": ["string skeletonDataFile", "string atlasFile"], "call": "{0}, {1}"},
                {"args": ["string skeletonDataFile", "string atlasFile", "float scale"], "call": "{0}, {1}, {2}"},
            ],
            "ready": "{self}->getSkeleton()",
            "sample": "sp.Skeleton.create(fixture('skeleton/hero.json'), fixture('skeleton/hero.atlas'))",
            "functions": [
                {"script": "setTimeScale", "args": ["float scale"], "before_ready": True},
                {"script": "getDebugSlotsEnabled", "result": "bool", "before_ready": True},
                {"script": "setAttachment", "result": "bool", "forms": [
                    {"args": ["string slotName", "string attachmentName"]},
                ]},
                {"script": "setBonesToSetupPose"},
                # The skeleton data has no script form.
                {"script": "initWithData", "args": ["raw skeleton::spSkeletonData* data", "bool ownsData = false"],
                 "before_ready": True},
                {"script": "setDebugSlotsEnabled", "args": ["bool enabled"], "before_ready": True},
                {"script": "setSlotsToSetupPose"},
                {"script": "setToSetupPose"},
                {"script": "getBlendFunc", "result": "BlendFunc", "before_ready": True},
                {"script": "drawSkeleton", "args": ["Mat4 transform", "uint transformFlags"]},
                {"script": "updateWorldTransform"},
                {"script": "initialize", "access": "protected", "call": "initialize", "before_ready": True},
                {"script": "setDebugBonesEnabled", "args": ["bool enabled"], "before_ready": True},
                {"script": "getDebugBonesEnabled", "result": "bool", "before_ready": True},
                {"script": "getTimeScale", "result": "float", "before_ready": True},
                {"script": "initWithFile", "before_ready": True, "forms": [
                    {"args": ["string skeletonDataFile", "string atlasFile"]},
                    {"args": ["string skeletonDataFile", "string atlasFile", "float scale"]},
                ]},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"], "before_ready": True},
                {"script": "setSkin", "result": "bool", "forms": [
                    {"args": ["string skinName"]},
                ]},
                {"script": "getSkeleton", "result": "spSkeleton", "before_ready": True},
                {"script": "findBone", "manual": "jsb_engine_skeleton_findBone", "arity": 1},
                {"script": "findSlot", "manual": "jsb_engine_skeleton_findSlot", "arity": 1},
                {"script": "setDebugBones", "manual": "jsb_engine_skeleton_setDebugBones", "arity": 1},
                # So spelt: the slot switch under its short name.
                {"script": "setDebugSolots", "manual": "jsb_engine_skeleton_setDebugSolots", "arity": 1},
                {"script": "getAttachment", "manual": "jsb_engine_skeleton_getAttachment", "arity": 1},
            ],
            "static_functions": ["file forms"],
        },
        {
            "script": "SkeletonAnimation",
            "native": "skeleton::SkeletonAnimation",
            "header": "skeleton/SkeletonAnimation.h",
            "parent": "skeleton::SkeletonRenderer",
            "extend": True,
            "constructor_forms": [
                {"args": [], "call": ""},
                {"args": ["string skeletonDataFile", "string atlasFile"], "call": "{0}, {1}"},
                {"args": ["string skeletonDataFile", "string atlasFile", "float scale"], "call": "{0}, {1}, {2}"},
            ],
            "sample": "sp.SkeletonAnimation.create(fixture('skeleton/hero.json'), fixture('skeleton/hero.atlas'))",
            # A listener is called with the node's script object as this; anything but a function
            # clears it. The entry-listener and event natives take runtime records that have no
            # script form.
            "functions": [
                {"script": "setStartListener", "args": ["function listener(int trackIndex)"], "before_ready": True},
                {"script": "setTrackEventListener",
                 "args": ["raw skeleton::spTrackEntry* entry", "function listener(int trackIndex, spEvent event)"],
                 "before_ready": True},
                {"script": "getState", "result": "spAnimationState", "before_ready": True},
                {"script": "setTrackCompleteListener",
                 "args": ["raw skeleton::spTrackEntry* entry", "function listener(int trackIndex, int loopCount)"],
                 "before_ready": True},
                {"script": "onTrackEntryEvent",
                 "args": ["int trackIndex", "int type", "raw skeleton::spEvent* event", "int loopCount"],
                 "before_ready": True},
                {"script": "setTrackStartListener",
                 "args": ["raw skeleton::spTrackEntry* entry", "function listener(int trackIndex)"],
                 "before_ready": True},
                {"script": "update", "args": ["float deltaTime"], "before_ready": True},
                {"script": "setCompleteListener", "args": ["function listener(int trackIndex, int loopCount)"],
                 "before_ready": True},
                {"script": "setTrackEndListener",
                 "args": ["raw skeleton::spTrackEntry* entry", "function listener(int trackIndex)"],
                 "before_ready": True},
                {"script": "setEventListener", "args": ["function listener(int trackIndex, spEvent event)"],
                 "before_ready": True},
                {"script": "setMix", "args": ["string fromAnimation", "string toAnimation", "float duration"],
                 "before_ready": True},
                {"script": "setEndListener", "args": ["function listener(int trackIndex)"], "before_ready": True},
                {"script": "initialize", "before_ready": True},
                {"script": "clearTracks", "before_ready": True},
                # Track indexes start at 0.
                {"script": "clearTrack", "args": ["int trackIndex = 0"], "check": "{0} >= 0", "before_ready": True},
                {"script": "onAnimationStateEvent",
                 "args": ["int trackIndex", "int type", "raw skeleton::spEvent* event", "int loopCount"],
                 "before_ready": True},
                {"script": "getCurrent", "manual": "jsb_engine_skeleton_getCurrent", "arity": 1},
                {"script": "setAnimation", "manual": "jsb_engine_skeleton_setAnimation", "arity": 3},
                {"script": "addAnimation", "manual": "jsb_engine_skeleton_addAnimation", "arity": 4},
            ],
            "static_functions": ["file forms"],
        },
    ],
}
