# The bones and the skeleton root of editor timeline skeletons, and the scene loader, through which
# scripts load editor scene files into node trees and timeline actions.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "BoneNode",
            "native": "studio::timeline::BoneNode",
            "header": ["studio/timeline/BoneNode.h", "studio/timeline/SkeletonNode.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "getDebugDrawWidth", "result": "float"},
                {"script": "getChildBones", "result": "array studio::timeline::BoneNode", "count_report": "plain"},
                {"script": "getBlendFunc", "result": "BlendFunc"},
                {"script": "getAllSubBones", "result": "array studio::timeline::BoneNode"},
                {"script": "setBlendFunc", "args": ["BlendFunc blendFunc"]},
                {"script": "setDebugDrawEnabled", "args": ["bool isDebugDraw"]},
                {"script": "getVisibleSkinsRect", "result": "Rect"},
                {"script": "getAllSubSkins", "result": "array engine::Node"},
                # A name (a string or a number) shows the skins of that name; null or a node that skin.
                {"script": "displaySkin", "forms": [
                    {"args": ["string skinName", "bool hideOthers"]},
                    {"args": ["checked engine::Node skin", "bool hideOthers"]},
                ]},
                {"script": "isDebugDrawEnabled", "result": "bool"},
                {"script": "addSkin", "forms": [
                    {"args": ["checked engine::Node skin", "bool display"]},
                    {"args": ["checked engine::Node skin", "bool display", "bool hideOthers"]},
                ]},
                {"script": "getRootSkeletonNode", "result": "object studio::timeline::SkeletonNode"},
                {"script": "setDebugDrawLength", "args": ["float length"]},
                {"script": "getSkins", "result": "array engine::Node", "count_report": "plain"},
                {"script": "getVisibleSkins", "result": "array engine::Node"},
                {"script": "setDebugDrawWidth", "args": ["float width"]},
                {"script": "getDebugDrawLength", "result": "float"},
                # Components 0-255.
                {"script": "setDebugDrawColor", "args": ["Color4F color"]},
                {"script": "getDebugDrawColor", "result": "Color4F"},
            ],
            "static_functions": [
                {"script": "create", "result": "object studio::timeline::BoneNode", "forms": [
                    {"args": []},
                    {"args": ["int length"]},
                ]},
            ],
        },
        {
            "script": "SkeletonNode",
            "native": "studio::timeline::SkeletonNode",
            "header": "studio/timeline/SkeletonNode.h",
            "parent": "studio::timeline::BoneNode",
            "extend": True,
            "functions": [
                {"script": "getBoneNode", "args": ["string boneName"], "result": "object studio::timeline::BoneNode"},
                # A group name (a string or a number), else a map of bone to skin names (undefined
                # and null as an empty one).
                {"script": "changeSkins", "forms": [
                    {"args": ["string groupName"]},
                    {"args": ["string_map boneSkinNameMap"]},
                ]},
                {"script": "addSkinGroup", "args": ["string groupName", "string_map boneSkinNameMap"]},
                {"script": "getAllSubBonesMap", "result": "map studio::timeline::BoneNode"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object studio::timeline::SkeletonNode"},
            ],
        },
        {
            "script": "CSLoader",
            "native": "engine::CSLoader",
            "header": ["studio/readers/CSLoader.h", "studio/timeline/ActionTimeline.h"],
            "constructor": "silent",
            # Not counted: the singleton's script object is bound weakly.
            "is_ref": False,
            "sample": "ccs.CSLoader.getInstance()",
            "functions": [
                {"script": "createNodeFromJson", "args": ["string filename"], "result": "object engine::Node"},
                # The loader's node-tree table has no script form.
                {"script": "nodeWithFlatBuffersForSimulator", "args": ["raw const studio::csb::NodeTree* tree"]},
                {"script": "createNodeWithFlatBuffersFile", "args": ["string filename"], "result": "object engine::Node"},
                {"script": "loadNodeWithFile", "args": ["string fileName"], "result": "object engine::Node"},
                # The sender must be a widget, the handler a node.
                {"script": "bindCallback",
                 "args": ["string callbackName", "string callbackType", "checked engine::ui::Widget sender",
                          "checked engine::Node handler"],
                 "result": "bool"},
                {"script": "setJsonPath", "args": ["string path"]},
                {"script": "nodeWithFlatBuffers", "args": ["raw const studio::csb::NodeTree* tree"]},
                {"script": "init"},
                {"script": "isRecordJsonPath", "result": "bool"},
                {"script": "nodeWithFlatBuffersFile", "args": ["string filename"], "result": "object engine::Node"},
                # The text of a JSON node file, read with the current JSON path.
                {"script": "loadNodeWithContent", "args": ["string content"], "result": "object engine::Node"},
                {"script": "getJsonPath", "result": "string"},
                {"script": "setRecordJsonPath", "args": ["bool record"]},
                {"script": "createNodeWithFlatBuffersForSimulator", "args": ["string filename"],
                 "result": "object engine::Node"},
            ],
            "static_functions": [
                # The script object of the destroyed loader is unbound first: its natives then refuse it.
                {"script": "destroyInstance",
                 "call": "(jsb_unbind_native(cx, engine::CSLoader::getInstance()), engine::CSLoader::destroyInstance())"},
                # One file, or a .csb file and a function called with every node built below its root
                # (the root itself is not passed); anything but a function loads without one.
                {"script": "createNodeWithVisibleSize", "result": "object engine::Node", "forms": [
                    {"args": ["string filename"]},
                    {"args": ["string filename", "function callback(object engine::Ref node)"]},
                ]},
                {"script": "createNode", "result": "object engine::Node", "forms": [
                    {"args": ["string filename"]},
                    {"args": ["string filename", "function callback(object engine::Ref node)"]},
                ]},
                {"script": "createTimeline", "args": ["string filename"],
                 "result": "object studio::timeline::ActionTimeline"},
                {"script": "getInstance", "result": "object engine::CSLoader"},
            ],
        },
    ],
}
