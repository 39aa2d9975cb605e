# The armature data records and their field accessors, the playback base and the per-bone tween,
# the collision classes and the UI-layout actions of editor files.
#
# Records a script cannot hold (ArmatureData, BoneData, DisplayData, MovementBoneData, ActionNode:
# the module has no script class for them) follow one rule in every table of the module: a result
# of such a class is null (the engine is still called), and an argument of such a class is
# class-checked, so only null can stand for one; where the engine would read through a null, the
# null fails as a conversion. Object arguments are class-checked throughout: a bound object of
# another class fails the conversion (or moves to the next form).
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ActionObject",
            "native": "studio::ActionObject",
            "header": ["studio/actions/ActionObject.h", "studio/actions/ActionNode.h",
                       "studio/readers/BinaryJsonLoader.h"],
            "functions": [
                {"script": "setCurrentTime", "args": ["float time"]},
                {"script": "pause"},
                {"script": "setName", "args": ["cstring name"]},
                {"script": "setUnitTime", "args": ["float unitTime"]},
                {"script": "getTotalTime", "result": "float"},
                {"script": "getName", "result": "cstring"},
                {"script": "stop"},
                {"script": "play", "forms": [
                    {"args": []},
                    # The end action runs when the UI action ends; null plays without one.
                    {"args": ["checked engine::CallFunc func"]},
                ]},
                {"script": "getCurrentTime", "result": "float"},
                {"script": "removeActionNode", "args": ["checked ActionNode node"]},
                {"script": "getLoop", "result": "bool"},
                # The binary-tree reader and its node have no script form: scripts cannot use it.
                {"script": "initWithBinary",
                 "args": ["opaque BinaryJsonLoader loader", "raw studio::BinaryJsonNode* node", "object engine::Ref root"]},
                {"script": "addActionNode", "args": ["checked ActionNode node"]},
                {"script": "getUnitTime", "result": "float"},
                {"script": "isPlaying", "result": "bool"},
                {"script": "updateToFrameByTime", "args": ["float time"]},
                {"script": "setLoop", "args": ["bool loop"]},
                {"script": "simulationActionUpdate", "args": ["float dt"]},
            ],
        },
        {
            "script": "ActionManager",
            "native": "studio::ActionManagerEx",
            "header": ["studio/actions/ActionManagerEx.h", "studio/readers/BinaryJsonLoader.h"],
            "constructor": "silent",
            # No sample: the singleton would outlive the run.
            "functions": [
                {"script": "stopActionByName", "args": ["cstring jsonName", "cstring actionName"],
                 "result": "object ActionObject"},
                {"script": "getActionByName", "args": ["cstring jsonName", "cstring actionName"],
                 "result": "object ActionObject"},
                # (file, reader, node, root): the reader and node have no script form.
                {"script": "initWithBinary",
                 "args": ["cstring file", "opaque BinaryJsonLoader loader", "opaque BinaryJsonNode node",
                          "raw engine::Ref* root"]},
                # Null for a file or action name never loaded.
                {"script": "playActionByName", "result": "object ActionObject", "arity": 2, "forms": [
                    {"args": ["cstring jsonName", "cstring actionName", "checked engine::CallFunc func"]},
                    {"args": ["cstring jsonName", "cstring actionName"]},
                ]},
                {"script": "releaseActions"},
                {"script": "initWithDictionaryEx", "manual": "js_engine_studio_ActionManagerEx_initWithDictionaryEx",
                 "arity": 3},
            ],
            "static_functions": [
                # Deleting the singleton unbinds its script object; the next getInstance makes both anew.
                {"script": "destroyInstance"},
                {"script": "getInstance", "result": "object ActionManagerEx"},
            ],
        },
        {
            "script": "BaseData",
            "native": "studio::BaseData",
            "header": "studio/armature/ArmatureRecords.h",
            "functions": [
                # The colour the fields a, r, g and b hold one by one.
                {"script": "getColor", "result": "Color4B"},
                {"script": "setColor", "args": ["Color4B color"]},
            ],
            "fields": [
                {"script": "x", "kind": "float"},
                {"script": "y", "kind": "float"},
                {"script": "zOrder", "kind": "int"},
                {"script": "skewX", "kind": "float"},
                {"script": "skewY", "kind": "float"},
                {"script": "scaleX", "kind": "float"},
                {"script": "scaleY", "kind": "float"},
                {"script": "tweenRotate", "kind": "float"},
                {"script": "isUseColorInfo", "kind": "bool"},
                {"script": "a", "kind": "int"},
                {"script": "r", "kind": "int"},
                {"script": "g", "kind": "int"},
                {"script": "b", "kind": "int"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object BaseData"},
            ],
        },
        {
            "script": "MovementData",
            "native": "studio::MovementData",
            "header": "studio/armature/ArmatureRecords.h",
            "functions": [
                # A movement bone record has no script class: null, also for a name the movement has.
                {"script": "getMovementBoneData", "args": ["string boneName"], "result": "null"},
                {"script": "addMovementBoneData", "args": ["checked MovementBoneData movBoneData"],
                 "check": "{0} != nullptr"},
            ],
            "fields": [
                {"script": "name", "kind": "string"},
                {"script": "duration", "kind": "int"},
                {"script": "scale", "kind": "float"},
                {"script": "durationTo", "kind": "int"},
                {"script": "durationTween", "kind": "int"},
                {"script": "loop", "kind": "bool"},
                {"script": "tweenEasing", "kind": "int"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object MovementData"},
            ],
        },
        {
            "script": "AnimationData",
            "native": "studio::AnimationData",
            "header": "studio/armature/ArmatureRecords.h",
            "functions": [
                {"script": "getMovement", "args": ["string movementName"], "result": "object MovementData"},
                {"script": "getMovementCount", "result": "int"},
                {"script": "addMovement", "args": ["checked MovementData movData"], "check": "{0} != nullptr"},
            ],
            "fields": [
                {"script": "name", "kind": "string"},
                {"script": "movementNames", "kind": "string_vector"},
                {"script": "movementDataDic", "kind": "map MovementData"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object AnimationData"},
            ],
        },
        {
            "script": "ContourData",
            "native": "studio::ContourData",
            "header": "studio/armature/ArmatureRecords.h",
            "functions": [
                {"script": "init", "result": "bool"},
                {"script": "addVertex", "args": ["Vec2 vertex"]},
            ],
            "fields": [
                # Scripts know the property by this spelling; the member and its accessors say vertexList.
                {"script": "vertextList", "field": "vertexList", "kind": "Vec2_vector"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ContourData"},
            ],
        },
        {
            "script": "TextureData",
            "native": "studio::TextureData",
            "header": "studio/armature/ArmatureRecords.h",
            "functions": [
                # Null for an index outside the contour list.
                {"script": "getContourData", "args": ["int index"], "result": "object ContourData"},
                {"script": "init", "result": "bool"},
                {"script": "addContourData", "args": ["checked ContourData contourData"], "check": "{0} != nullptr"},
            ],
            "fields": [
                {"script": "contourDataList", "kind": "vector ContourData"},
                {"script": "name", "kind": "string"},
                {"script": "width", "kind": "float"},
                {"script": "height", "kind": "float"},
                {"script": "pivotX", "kind": "float"},
                {"script": "pivotY", "kind": "float"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object TextureData"},
            ],
        },
        {
            "script": "ProcessBase",
            "native": "studio::ProcessBase",
            "header": "studio/armature/ProcessBase.h",
            # Virtual throughout: on a tween or an armature animation they reach the subclass's own.
            "functions": [
                {"script": "play", "args": ["int durationTo", "int durationTween", "int loop", "int tweenEasing"]},
                {"script": "pause"},
                {"script": "getRawDuration", "result": "int"},
                {"script": "resume"},
                {"script": "setIsComplete", "args": ["bool complete"]},
                {"script": "stop"},
                {"script": "update", "args": ["float dt"]},
                {"script": "getCurrentFrameIndex", "result": "int"},
                {"script": "isComplete", "result": "bool"},
                {"script": "getCurrentPercent", "result": "float"},
                {"script": "setIsPause", "args": ["bool pause"]},
                {"script": "getProcessScale", "result": "float"},
                {"script": "isPause", "result": "bool"},
                {"script": "isPlaying", "result": "bool"},
                {"script": "setProcessScale", "args": ["float processScale"]},
                {"script": "setIsPlaying", "args": ["bool playing"]},
            ],
        },
        {
            "script": "Tween",
            "native": "studio::Tween",
            "header": ["studio/armature/Tween.h", "studio/armature/ArmatureRecords.h"],
            "parent": "studio::ProcessBase",
            "functions": [
                {"script": "getAnimation", "result": "object ArmatureAnimation"},
                {"script": "gotoAndPause", "args": ["int frameIndex"]},
                # Hides the four-int play of the base.
                {"script": "play",
                 "args": ["checked MovementBoneData movementBoneData", "int durationTo", "int durationTween", "int loop",
                          "int tweenEasing"],
                 "check": "{0} != nullptr"},
                {"script": "gotoAndPlay", "args": ["int frameIndex"]},
                {"script": "init", "args": ["checked Bone bone"], "result": "bool", "check": "{0} != nullptr"},
                {"script": "setAnimation", "args": ["checked ArmatureAnimation animation"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["checked Bone bone"], "result": "new object Tween",
                 "check": "{0} != nullptr"},
            ],
        },
        {
            # No functions; scripts cannot make one.
            "script": "ColliderFilter",
            "native": "studio::ColliderFilter",
            "header": "studio/armature/ColliderDetector.h",
            "constructor": "silent",
            "is_ref": False,
        },
        {
            "script": "ColliderBody",
            "native": "studio::ColliderBody",
            "header": "studio/armature/ColliderDetector.h",
            "constructor": "silent",
            "functions": [
                {"script": "getCalculatedVertexList", "manual": "js_engine_studio_ColliderBody_getCalculatedVertexList",
                 "arity": 0},
            ],
        },
        {
            "script": "ColliderDetector",
            "native": "studio::ColliderDetector",
            "header": "studio/armature/ColliderDetector.h",
            "constructor": "silent",
            "sample": "ccs.ColliderDetector.create()",
            "functions": [
                {"script": "getBone", "result": "object Bone"},
                {"script": "getActive", "result": "bool"},
                {"script": "getColliderBodyList", "result": "array ColliderBody"},
                {"script": "updateTransform", "args": ["Mat4 transform"]},
                {"script": "removeAll"},
                {"script": "init", "result": "bool", "forms": [
                    {"args": []},
                    {"args": ["checked Bone bone"]},
                ]},
                {"script": "setActive", "args": ["bool active"]},
                {"script": "setBone", "args": ["checked Bone bone"]},
            ],
            "static_functions": [
                {"script": "create", "result": "object ColliderDetector", "forms": [
                    {"args": []},
                    {"args": ["checked Bone bone"]},
                ]},
            ],
        },
    ],
}
