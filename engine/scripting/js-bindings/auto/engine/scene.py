# cc.Scene, the root of a running node tree. Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "Scene",
            "native": "engine::Scene",
            "header": ["scene/Scene.h", "scene/Camera.h", "renderer/Renderer.h",
                       "foundation/events/EventCustom.h", "physics3d/Physics3DWorld.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "setCameraOrderDirty"},
                # The renderer has no script class: only a bound renderer could pass, never null.
                {"script": "render", "args": ["nonnull object Renderer renderer"]},
                {"script": "stepPhysicsAndNavigation", "args": ["float deltaTime"]},
                {"script": "onProjectionChanged", "args": ["object EventCustom event"]},
                {"script": "initWithSize", "args": ["Size size"], "result": "bool"},
                {"script": "getDefaultCamera", "result": "object Camera"},
                # Added to the scene's prototype after the generated table: the script-side scene
                # initialisers.
                {"script": "init", "result": "bool"},
                {"script": "initWithPhysics", "result": "bool"},
                # The world initWithPhysics made, or null.
                {"script": "getPhysics3DWorld", "call": "engine::Physics3DWorld::ofScene({self})",
                 "result": "object Physics3DWorld"},
                {"script": "setPhysics3DDebugCamera", "args": ["nonnull object Camera camera"]},
                {"script": "getNavMesh", "call": "dynamic_cast<engine::NavMesh*>({self}->getNavMesh())",
                 "result": "object NavMesh"},
                {"script": "setNavMesh", "args": ["object NavMesh navMesh"]},
                {"script": "setNavMeshDebugCamera", "args": ["object Camera camera"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object Scene"},
                {"script": "createWithSize", "args": ["Size size"], "result": "new object Scene"},
            ],
        },
    ],
}
