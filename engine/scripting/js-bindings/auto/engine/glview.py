# cc.GLView, the GL surface. Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::ResolutionPolicy": [
            "ExactFit", "NoBorder", "ShowAll", "FixedHeight", "FixedWidth", "Unknown",
        ],
    },
    "classes": [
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
