# cc.Scene, the root of a running node tree, and cc.GLView, the GL surface.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "Scene",
            "native": "engine::Scene",
            "header": ["scene/Scene.h", "scene/Camera.h", "scene/ScenePhysics3DWorld.h", "renderer/Renderer.h",
                       "foundation/events/EventCustom.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "setCameraOrderDirty"},
                # The renderer has no script class: only a bound renderer could pass, never null.
                {"script": "render", "args": ["object Renderer renderer"], "check": "{0} != nullptr"},
                {"script": "stepPhysicsAndNavigation", "args": ["float deltaTime"]},
                {"script": "onProjectionChanged", "args": ["object EventCustom event"]},
                {"script": "initWithSize", "args": ["Size size"], "result": "bool"},
                {"script": "getDefaultCamera", "result": "object Camera"},
                # Added to the scene's prototype after the generated table: the script-side scene
                # initialisers.
                {"script": "init", "result": "bool"},
                {"script": "initWithPhysics", "result": "bool"},
                # The 3D world reaches scripts as the class registered for its run-time type (the
                # 3D physics module's world); without one, null.
                {"script": "getPhysics3DWorld", "result": "object ScenePhysics3DWorld"},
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
        {
            "script": "GLView",
            "native": "engine::GLView",
            "header": "platform/GLView.h",
            "constructor": "silent",
            "sample": "cc.Director.getInstance().getOpenGLView()",
            "functions": [
                {"script": "setFrameSize", "args": ["float width", "float height"]},
                {"script": "getFrameSize", "result": "Size"},
                {"script": "setFrameZoomFactor", "args": ["float zoomFactor"]},
                {"script": "getFrameZoomFactor", "result": "float"},
                {"script": "setDesignResolutionSize",
                 "args": ["float width", "float height", "enum engine::ResolutionPolicy resolutionPolicy"]},
                {"script": "getDesignResolutionSize", "result": "Size"},
                {"script": "getResolutionPolicy", "result": "enum"},
                {"script": "getVisibleSize", "result": "Size"},
                {"script": "getVisibleOrigin", "result": "Vec2"},
                {"script": "getVisibleRect", "result": "Rect"},
                {"script": "setContentScaleFactor", "args": ["float scaleFactor"], "result": "bool"},
                {"script": "getContentScaleFactor", "result": "float"},
                {"script": "getScaleX", "result": "float"},
                {"script": "getScaleY", "result": "float"},
                {"script": "isRetinaDisplay", "result": "bool"},
                {"script": "getRetinaFactor", "result": "int"},
                {"script": "setViewPortInPoints", "args": ["float x", "float y", "float width", "float height"]},
                {"script": "getViewPortRect", "result": "Rect"},
                {"script": "setScissorInPoints", "args": ["float x", "float y", "float width", "float height"]},
                {"script": "isScissorEnabled", "result": "bool"},
                {"script": "getScissorRect", "result": "Rect"},
                {"script": "setViewName", "args": ["string name"]},
                {"script": "getViewName", "result": "string"},
                {"script": "isOpenGLReady", "result": "bool"},
                {"script": "windowShouldClose", "result": "bool"},
                {"script": "pollEvents"},
                {"script": "setIMEKeyboardState", "args": ["bool open"]},
                {"script": "setCursorVisible", "args": ["bool visible"]},
            ],
            "static_functions": [
                {"script": "setGLContextAttrs", "args": ["raw engine::GLContextAttrs& attrs"]},
                {"script": "getGLContextAttrs", "result": "null"},
            ],
        },
    ],
}
