# Armatures and what drives them: the armature node, its movement player, the shared store of
# armature, animation and texture data, and the sprite that shows a bone's image. Armature data
# has no script class: see the rule in armature_data.py.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ArmatureAnimation",
            "native": "studio::ArmatureAnimation",
            "header": ["studio/armature/ArmatureAnimation.h",
                       "studio/armature/ArmatureRecords.h"],
            "parent": "studio::ProcessBase",
            "functions": [
                {"script": "getSpeedScale", "result": "float"},
                # A missing durationTo or loop is -1: the movement's own value.
                {"script": "play", "args": ["string name", "int durationTo = -1", "int loop = -1"]},
                {"script": "gotoAndPause", "args": ["int frameIndex"]},
                {"script": "playWithIndexes", "args": ["int_vector indexes", "int durationTo = -1", "bool loop = true"]},
                {"script": "setAnimationData", "args": ["checked AnimationData data"]},
                {"script": "setSpeedScale", "args": ["float speedScale"]},
                {"script": "getAnimationData", "result": "object AnimationData"},
                {"script": "gotoAndPlay", "args": ["int frameIndex"]},
                {"script": "init", "args": ["checked Armature armature"], "result": "bool"},
                {"script": "playWithNames", "args": ["string_vector names", "int durationTo = -1", "bool loop = true"]},
                {"script": "getMovementCount", "result": "int"},
                # An index outside the movement list plays nothing.
                {"script": "playWithIndex", "args": ["int index", "int durationTo = -1", "int loop = -1"]},
                {"script": "getCurrentMovementID", "result": "string"},
                # (callback, target): the callback runs with the target as this.
                {"script": "setMovementEventCallFunc", "manual": "js_engine_ArmatureAnimation_setMovementEventCallFunc",
                 "arity": 2},
                {"script": "setFrameEventCallFunc", "manual": "js_engine_ArmatureAnimation_setFrameEventCallFunc",
                 "arity": 2},
            ],
            "static_functions": [
                {"script": "create", "args": ["checked Armature armature"], "result": "new object ArmatureAnimation"},
            ],
        },
        {
            "script": "ArmatureDataManager",
            "native": "studio::ArmatureDataManager",
            "header": ["studio/armature/ArmatureDataManager.h",
                       "studio/armature/ArmatureRecords.h"],
            "constructor": "silent",
            # No sample: the singleton would outlive the run.
            "functions": [
                {"script": "getAnimationDatas", "result": "map AnimationData"},
                {"script": "removeAnimationData", "args": ["string id"]},
                # The data is retained into the manager's map: null fails.
                {"script": "addArmatureData",
                 "args": ["string id", "checked ArmatureData armatureData", "string configFilePath = \"\""],
                 "check": "{1} != nullptr"},
                # One file: the manager loads the sheets the file names itself. Three: image, sheet
                # list and file, the one sheet given.
                {"script": "addArmatureFileInfo", "forms": [
                    {"args": ["string configFilePath"]},
                    {"args": ["string imagePath", "string plistPath", "string configFilePath"]},
                ]},
                {"script": "removeArmatureFileInfo", "args": ["string configFilePath"]},
                {"script": "getTextureData", "args": ["string id"], "result": "object TextureData"},
                {"script": "getArmatureData", "args": ["string id"], "result": "null"},
                {"script": "getAnimationData", "args": ["string id"], "result": "object AnimationData"},
                {"script": "addAnimationData",
                 "args": ["string id", "checked AnimationData animationData", "string configFilePath = \"\""],
                 "check": "{1} != nullptr"},
                {"script": "init", "result": "bool"},
                {"script": "removeArmatureData", "args": ["string id"]},
                {"script": "getArmatureDatas", "result": "null"},
                {"script": "removeTextureData", "args": ["string id"]},
                {"script": "addTextureData",
                 "args": ["string id", "checked TextureData textureData", "string configFilePath = \"\""],
                 "check": "{1} != nullptr"},
                {"script": "isAutoLoadSpriteFile", "result": "bool"},
                {"script": "addSpriteFrameFromFile",
                 "args": ["string plistPath", "string imagePath", "string configFilePath = \"\""]},
                # (file, callback, target) or (image, sheet list, file, callback, target).
                {"script": "addArmatureFileInfoAsync", "manual": "jsb_Animation_addArmatureFileInfoAsyncCallFunc",
                 "arity": 3},
            ],
            "static_functions": [
                # Deleting the singleton unbinds its script object; the next getInstance makes both anew.
                {"script": "destroyInstance"},
                {"script": "getInstance", "result": "object ArmatureDataManager"},
            ],
        },
        {
            "script": "Armature",
            "native": "studio::Armature",
            "header": ["studio/armature/Armature.h", "studio/armature/ArmatureRecords.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "getBone", "args": ["string name"], "result": "object Bone"},
                # The bone is asked for its parent: null fails (here, in removeBone and in addBone).
                {"script": "changeBoneParent", "args": ["checked Bone bone", "string parentName"],
                 "check": "{0} != nullptr"},
                {"script": "setAnimation", "args": ["checked ArmatureAnimation animation"]},
                {"script": "getBoneAtPoint", "args": ["float x", "float y"], "result": "object Bone"},
                {"script": "getArmatureTransformDirty", "result": "bool"},
                {"script": "setVersion", "args": ["float version"]},
                {"script": "updateOffsetPoint"},
                {"script": "getParentBone", "result": "object Bone"},
                {"script": "removeBone", "args": ["checked Bone bone", "bool recursion"], "check": "{0} != nullptr"},
                {"script": "getBatchNode", "result": "object BatchNode"},
                {"script": "init", "result": "bool", "arity": 1, "forms": [
                    {"args": ["string name", "checked Bone parentBone"]},
                    {"args": ["string name"]},
                ]},
                {"script": "setParentBone", "args": ["checked Bone parentBone"]},
                {"script": "setBatchNode", "args": ["checked BatchNode batchNode"]},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "setArmatureData", "args": ["checked ArmatureData armatureData"]},
                {"script": "addBone", "args": ["checked Bone bone", "string parentName"], "check": "{0} != nullptr"},
                {"script": "getArmatureData", "result": "null"},
                {"script": "boundingBox", "call": "getBoundingBox", "result": "Rect"},
                {"script": "getVersion", "result": "float"},
                {"script": "getAnimation", "result": "object ArmatureAnimation"},
                {"script": "getOffsetPoints", "result": "Vec2"},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                {"script": "getBoneDic", "result": "map Bone"},
            ],
            "static_functions": [
                {"script": "create", "result": "object Armature", "forms": [
                    {"args": []},
                    {"args": ["string name"]},
                    {"args": ["string name", "checked Bone parentBone"]},
                ]},
            ],
        },
        {
            "script": "Skin",
            "native": "studio::Skin",
            "header": "studio/armature/Skin.h",
            "parent": "engine::Sprite",
            "functions": [
                {"script": "getBone", "result": "object Bone"},
                {"script": "getNodeToWorldTransformAR", "result": "Mat4"},
                {"script": "getDisplayName", "result": "string"},
                {"script": "updateArmatureTransform"},
                # The bone is asked for its armature.
                {"script": "setBone", "args": ["checked Bone bone"], "check": "{0} != nullptr"},
            ],
            "static_functions": [
                {"script": "create", "result": "object Skin", "forms": [
                    {"args": []},
                    {"args": ["string fileName"]},
                ]},
                # Null when the sprite-frame cache has no frame of that name.
                {"script": "createWithSpriteFrameName", "args": ["string frameName"], "result": "new object Skin"},
            ],
        },
    ],
}
