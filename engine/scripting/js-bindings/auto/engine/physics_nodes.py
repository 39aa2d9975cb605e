# The two nodes that tie the physics library to the scene graph: a sprite that follows a library
# body and a draw node that draws a library space. Bodies and spaces cross as ids of the physics
# handle table (the underscored functions) or as cp.Body objects; the hand-written natives are in
# manual/cp/jsb_cp_nodes.cpp.
{
    "classes": [
        {
            "script": "PhysicsSprite",
            "native": "engine::extension::PhysicsSprite",
            "header": "scene/physics/PhysicsSprite.h",
            "parent": "engine::Sprite",
            "extend": True,
            "functions": [
                {"script": "isDirty", "result": "bool"},
                {"script": "getCPBody", "manual": "JSPROXY_CCPhysicsSprite_getCPBody", "arity": 0},
                {"script": "getIgnoreBodyRotation", "result": "bool"},
                {"script": "_setCPBody", "manual": "JSPROXY_CCPhysicsSprite_setCPBody_", "arity": 1},
                # Any value, by its truthiness; none is false.
                {"script": "setIgnoreBodyRotation", "args": ["bool ignore = false"], "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "forms": [
                    {"args": ["string filename"]},
                    {"args": ["string filename", "Rect rect"]},
                ], "result": "object engine::extension::PhysicsSprite"},
                {"script": "createWithSpriteFrame", "args": ["object SpriteFrame spriteFrame"],
                 "result": "new object engine::extension::PhysicsSprite"},
                {"script": "createWithSpriteFrameName", "args": ["string spriteFrameName"],
                 "result": "new object engine::extension::PhysicsSprite"},
            ],
        },
        {
            "script": "PhysicsDebugNode",
            "native": "engine::extension::PhysicsDebugNode",
            "header": "scene/physics/PhysicsDebugNode.h",
            "parent": "engine::DrawNode",
            "functions": [
                {"script": "_setSpace", "manual": "JSB_CCPhysicsDebugNode_setSpace_", "arity": 1},
                {"script": "getSpace", "manual": "JSB_CCPhysicsDebugNode_space", "arity": 0},
            ],
            "static_functions": [
                {"script": "_create", "manual": "JSB_CCPhysicsDebugNode_debugNodeForCPSpace__static", "arity": 1},
            ],
        },
    ],
}
