# The node that renders into a texture, cc.RenderTexture, as scripts see it.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "RenderTexture",
            "native": "engine::RenderTexture",
            "header": ["scene/RenderTexture.h", "scene/Sprite.h", "platform/Image.h"],
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "setVirtualViewport", "args": ["Vec2 rtBegin", "Rect fullRect",
                                                          "Rect fullViewport"]},
                {"script": "clearStencil", "args": ["int stencilValue"]},
                {"script": "getClearDepth", "result": "float"},
                {"script": "getClearStencil", "result": "int"},
                {"script": "end"},
                {"script": "setClearStencil", "args": ["int clearStencil"]},
                {"script": "setSprite", "args": ["object Sprite sprite"]},
                {"script": "getSprite", "result": "object Sprite"},
                {"script": "isAutoDraw", "result": "bool"},
                {"script": "setKeepMatrix", "args": ["bool keepMatrix"]},
                {"script": "setClearFlags", "args": ["uint clearFlags"]},
                {"script": "begin"},
                {"script": "setAutoDraw", "args": ["bool autoDraw"]},
                {"script": "setClearColor", "args": ["Color4F clearColor"]},
                # Kept for scripts written against the older name: it ends the rendering as end does.
                {"script": "endToLua", "native": "endToLua", "call": "end"},
                {"script": "beginWithClear", "arity": 4, "forms": [
                    {"args": ["float r", "float g", "float b", "float a"]},
                    {"args": ["float r", "float g", "float b", "float a", "float depthValue"]},
                    {"args": ["float r", "float g", "float b", "float a", "float depthValue",
                              "int stencilValue"]},
                ]},
                {"script": "clearDepth", "args": ["float depthValue"]},
                {"script": "getClearColor", "result": "Color4F"},
                {"script": "clear", "args": ["float r", "float g", "float b", "float a"]},
                {"script": "getClearFlags", "result": "uint"},
                # The engine hands over a new image that the caller owns; the script's object holds
                # it no longer than any autoreleased object (retain it to keep it).
                {"script": "newImage", "args": ["bool flipImage = true"], "result": "object Image",
                 "call": "[](engine::Image* image) { if (image) image->autorelease(); return image; }"
                         "({self}->newImage({0}))"},
                {"script": "setClearDepth", "args": ["float clearDepth"]},
                {"script": "initWithWidthAndHeight", "arity": 3, "result": "bool", "forms": [
                    {"args": ["int w", "int h", "enum engine::Texture2D::PixelFormat format"]},
                    {"args": ["int w", "int h", "enum engine::Texture2D::PixelFormat format",
                              "uint depthStencilFormat"]},
                ]},
                {"script": "saveToFile", "manual": "js_engine_RenderTexture_saveToFile", "arity": 4},
            ],
            "static_functions": [
                {"script": "create", "arity": 2, "result": "object RenderTexture", "forms": [
                    {"args": ["int w", "int h"]},
                    {"args": ["int w", "int h", "enum engine::Texture2D::PixelFormat format"]},
                    {"args": ["int w", "int h", "enum engine::Texture2D::PixelFormat format",
                              "uint depthStencilFormat"]},
                ]},
            ],
        },
    ],
}
