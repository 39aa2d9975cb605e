# The 3D physics world, the component that ties a physics object to its node, and the 3D sprite
# that makes its own body and component. A usable world comes from a scene made with physics
# (cc.Scene's initWithPhysics, then getPhysics3DWorld); one made by new has no Bullet world, and
# every native that would reach Bullet refuses it. The world descriptor has no script form: init
# and create always refuse. The sprite's create reads its descriptor by hand.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::Physics3DSyncFlag": ["NONE", "NODE_TO_PHYSICS", "PHYSICS_TO_NODE", "BOTH"],
    },
    "classes": [
        {
            "script": "Physics3DWorld",
            "native": "engine::Physics3DWorld",
            "header": ["physics3d/Physics3DWorld.h", "physics3d/Physics3DObject.h",
                       "physics3d/Physics3DConstraint.h", "renderer/Renderer.h"],
            "debug_name": "engine::Physics3DWorld",
            "ready": "jsb_physics3d_world_ready({self})",
            "ready_report": "unbound",
            "sample": "(function () { var s = new cc.Scene(); s.initWithPhysics(); return s.getPhysics3DWorld(); })()",
            "functions": [
                {"script": "setGravity", "args": ["Vec3 gravity"]},
                # No Bullet object has a script form: only null reaches the engine, which matches
                # no object of the world.
                {"script": "getPhysicsObject", "args": ["opaque ::btCollisionObject object"],
                 "result": "object Physics3DObject", "before_ready": True},
                {"script": "removeAllPhysics3DObjects", "before_ready": True},
                {"script": "isDebugDrawEnabled", "result": "bool", "before_ready": True},
                {"script": "removeAllPhysics3DConstraints", "before_ready": True},
                {"script": "getGravity", "result": "Vec3"},
                {"script": "removePhysics3DConstraint", "args": ["nonnull checked Physics3DConstraint constraint"]},
                {"script": "addPhysics3DObject", "args": ["nonnull checked Physics3DObject object"],
                 "check": "jsb_physics3d_object_ready({0})"},
                {"script": "setDebugDrawEnable", "args": ["bool enabled"]},
                {"script": "removePhysics3DObject", "args": ["nonnull checked Physics3DObject object"]},
                {"script": "init", "args": ["raw engine::Physics3DWorldDescriptor* descriptor"]},
                {"script": "collisionChecking"},
                {"script": "stepSimulate", "args": ["float dt"], "before_ready": True},
                # A joint is added once its Bullet constraint exists.
                {"script": "addPhysics3DConstraint",
                 "args": ["nonnull checked Physics3DConstraint constraint", "bool disableCollisions = true"]},
                {"script": "debugDraw", "args": ["nonnull object Renderer renderer"]},
                {"script": "sweepShape",
                 "args": ["object Physics3DShape shape", "Mat4 startTransform", "Mat4 endTransform",
                          "raw engine::Physics3DRayHit* result"]},
                {"script": "needCollisionChecking", "result": "bool", "before_ready": True},
                {"script": "setGhostPairCallback"},
                {"script": "rayCast", "manual": "js_engine_physics3d_Physics3DWorld_rayCast", "arity": 2,
                 "property": "readonly"},
            ],
            "static_functions": [
                {"script": "create", "args": ["raw engine::Physics3DWorldDescriptor* descriptor"],
                 "result": "object Physics3DWorld"},
            ],
        },
        {
            "script": "Physics3DComponent",
            "native": "engine::Physics3DComponent",
            "header": "physics3d/Physics3DComponent.h",
            "parent": "engine::Component",
            "debug_name": "engine::Physics3DComponent",
            "functions": [
                {"script": "syncNodeToPhysics"},
                # A world joins only with its Bullet world.
                {"script": "addToPhysicsWorld", "args": ["nonnull checked Physics3DWorld world"]},
                {"script": "syncPhysicsToNode"},
                {"script": "getPhysics3DObject", "result": "object Physics3DObject"},
                {"script": "setPhysics3DObject", "args": ["checked Physics3DObject object"],
                 "check": "{0} == nullptr || jsb_physics3d_object_ready({0})"},
                {"script": "setSyncFlag", "args": ["enum engine::Physics3DSyncFlag flag"]},
                {"script": "setTransformInPhysics", "args": ["Vec3 translation", "Quaternion rotation"]},
            ],
            "static_functions": [
                {"script": "create", "result": "object Physics3DComponent", "forms": [
                    {"args": [], "call": "engine::Physics3DComponent::create(nullptr)"},
                    # Null makes a component without a physics object, as setPhysics3DObject(null) leaves one.
                    {"args": ["checked Physics3DObject object"],
                     "check": "{0} == nullptr || jsb_physics3d_object_ready({0})",
                     "call": "engine::Physics3DComponent::create({0})"},
                    {"args": ["checked Physics3DObject object", "Vec3 translation"],
                     "check": "{0} == nullptr || jsb_physics3d_object_ready({0})",
                     "call": "engine::Physics3DComponent::create({0}, {1})"},
                    {"args": ["checked Physics3DObject object", "Vec3 translation", "Quaternion rotation"],
                     "check": "{0} == nullptr || jsb_physics3d_object_ready({0})",
                     "call": "engine::Physics3DComponent::create({0}, {1}, {2})"},
                ]},
                {"script": "getPhysics3DComponentName", "result": "string"},
            ],
        },
        {
            "script": "PhysicsSprite3D",
            "native": "engine::PhysicsSprite3D",
            "header": "physics3d/PhysicsSprite3D.h",
            "parent": "engine::Sprite3D",
            "debug_name": "engine::PhysicsSprite3D",
            # One from new has neither model nor component: its natives do nothing and give null.
            "functions": [
                {"script": "syncNodeToPhysics"},
                {"script": "syncPhysicsToNode"},
                {"script": "getPhysicsObj", "result": "object Physics3DObject"},
                {"script": "setSyncFlag", "args": ["enum engine::Physics3DSyncFlag flag"]},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_physics3d_PhysicsSprite3D_create", "arity": 2,
                 "property": "readonly"},
            ],
        },
    ],
}
