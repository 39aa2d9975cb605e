# The display side of an armature: a bone's display slots, the switcher between them, the bone
# node itself and the batch node armatures draw through. Display and bone data have no script
# class: see the rule in armature_data.py.
# Format: tools/bindgen/README.md.
{
    "signatures": {
        # Two engine forms under one name, tried in this order: a node (null takes this form), then
        # display data.
        "add display": [
            {"script": "addDisplay", "forms": [
                {"args": ["checked engine::Node display", "int index"]},
                {"args": ["checked DisplayData displayData", "int index"]},
            ]},
        ],
    },
    "classes": [
        {
            "script": "DecorativeDisplay",
            "native": "studio::DecorativeDisplay",
            "header": ["studio/armature/DecorativeDisplay.h",
                       "studio/armature/ArmatureRecords.h"],
            "constructor": "silent",
            "sample": "ccs.DecorativeDisplay.create()",
            "functions": [
                {"script": "getColliderDetector", "result": "object ColliderDetector"},
                {"script": "getDisplay", "result": "object engine::Node"},
                {"script": "setDisplay", "args": ["checked engine::Node display"]},
                {"script": "init", "result": "bool"},
                {"script": "setDisplayData", "args": ["checked DisplayData data"]},
                {"script": "getDisplayData", "result": "null"},
                {"script": "setColliderDetector", "args": ["checked ColliderDetector detector"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object DecorativeDisplay"},
            ],
        },
        {
            "script": "DisplayManager",
            "native": "studio::DisplayManager",
            "header": ["studio/armature/DisplayManager.h",
                       "studio/armature/ArmatureRecords.h"],
            "functions": [
                {"script": "getCurrentDecorativeDisplay", "result": "object DecorativeDisplay"},
                {"script": "getDisplayRenderNode", "result": "object engine::Node"},
                {"script": "getAnchorPointInPoints", "result": "Vec2"},
                {"script": "setCurrentDecorativeDisplay", "args": ["checked DecorativeDisplay decoDisplay"]},
                # 0 sprite, 1 armature, 2 particle system; 3 while none is shown.
                {"script": "getDisplayRenderNodeType", "result": "int"},
                # An index outside the list does nothing.
                {"script": "removeDisplay", "args": ["int index"]},
                {"script": "setForceChangeDisplay", "args": ["bool force"]},
                # The manager asks the bone for its bone data.
                {"script": "init", "args": ["checked Bone bone"], "result": "bool", "check": "{0} != nullptr"},
                {"script": "getContentSize", "result": "Size"},
                {"script": "getBoundingBox", "result": "Rect"},
                "add display",
                {"script": "containPoint", "result": "bool", "arity": 1, "forms": [
                    {"args": ["Vec2 point"]},
                    {"args": ["float x", "float y"]},
                ]},
                {"script": "initDisplayList", "args": ["checked BoneData boneData"]},
                # A negative index takes the current display away; one past the list does nothing.
                {"script": "changeDisplayWithIndex", "args": ["int index", "bool force"]},
                {"script": "changeDisplayWithName", "args": ["string name", "bool force"]},
                {"script": "isForceChangeDisplay", "result": "bool"},
                # Null for an index outside the list.
                {"script": "getDecorativeDisplayByIndex", "args": ["int index"], "result": "object DecorativeDisplay"},
                # -1 while none is shown.
                {"script": "getCurrentDisplayIndex", "result": "int"},
                {"script": "getAnchorPoint", "result": "Vec2"},
                {"script": "getDecorativeDisplayList", "result": "array DecorativeDisplay"},
                {"script": "isVisible", "result": "bool"},
                {"script": "setVisible", "args": ["bool visible"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["checked Bone bone"], "result": "new object DisplayManager",
                 "check": "{0} != nullptr"},
            ],
        },
        {
            "script": "Bone",
            "native": "studio::Bone",
            "header": ["studio/armature/Bone.h", "studio/armature/ArmatureRecords.h"],
            "parent": "engine::Node",
            "functions": [
                {"script": "isTransformDirty", "result": "bool"},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                {"script": "isIgnoreMovementBoneData", "result": "bool"},
                {"script": "updateZOrder"},
                {"script": "getDisplayRenderNode", "result": "object engine::Node"},
                {"script": "isBlendDirty", "result": "bool"},
                # The child is told its parent.
                {"script": "addChildBone", "args": ["checked Bone child"], "check": "{0} != nullptr"},
                {"script": "getWorldInfo", "result": "object BaseData"},
                {"script": "getTween", "result": "object Tween"},
                {"script": "getParentBone", "result": "object Bone"},
                {"script": "updateColor"},
                {"script": "setTransformDirty", "args": ["bool dirty"]},
                {"script": "getDisplayRenderNodeType", "result": "int"},
                {"script": "removeDisplay", "args": ["int index"]},
                # The bone copies the bone data's name.
                {"script": "setBoneData", "args": ["checked BoneData boneData"], "check": "{0} != nullptr"},
                # Shadows cc.Node's init: a bone's takes its name.
                {"script": "init", "args": ["string name"], "result": "bool"},
                {"script": "setParentBone", "args": ["checked Bone parent"]},
                "add display",
                {"script": "setIgnoreMovementBoneData", "args": ["bool ignore"]},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                # Shadows cc.Node's removeFromParent: the argument is needed.
                {"script": "removeFromParent", "args": ["bool recursion"]},
                {"script": "getColliderDetector", "result": "object ColliderDetector"},
                {"script": "getChildArmature", "result": "object Armature"},
                {"script": "changeDisplayWithIndex", "args": ["int index", "bool force"]},
                {"script": "changeDisplayWithName", "args": ["string name", "bool force"]},
                {"script": "setArmature", "args": ["checked Armature armature"]},
                {"script": "setBlendDirty", "args": ["bool dirty"]},
                {"script": "removeChildBone", "args": ["checked Bone bone", "bool recursion"]},
                {"script": "setChildArmature", "args": ["checked Armature childArmature"]},
                {"script": "getNodeToArmatureTransform", "result": "Mat4"},
                {"script": "getDisplayManager", "result": "object DisplayManager"},
                {"script": "getArmature", "result": "object Armature"},
            ],
            "static_functions": [
                {"script": "create", "result": "object Bone", "forms": [
                    {"args": []},
                    {"args": ["string name"]},
                ]},
            ],
        },
        {
            "script": "BatchNode",
            "native": "studio::BatchNode",
            "header": "studio/armature/BatchNode.h",
            "parent": "engine::Node",
            "constructor": "silent",
            "static_functions": [
                {"script": "create", "result": "new object BatchNode"},
            ],
        },
    ],
}
