# cc.Texture2D: the GL texture. Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::Texture2D::PixelFormat": [
            "NONE", "AUTO", "BGRA8888", "RGBA8888", "RGB888", "RGB565", "A8", "I8", "AI88", "RGBA4444",
            "RGB5A1", "PVRTC4", "PVRTC4A", "PVRTC2", "PVRTC2A", "ETC", "S3TC_DXT1", "S3TC_DXT3", "S3TC_DXT5",
            "ATC_RGB", "ATC_EXPLICIT_ALPHA", "ATC_INTERPOLATED_ALPHA",
        ],
    },
    "classes": [
        {
            "script": "Texture2D",
            "native": "engine::Texture2D",
            "header": ["renderer/Texture2D.h", "renderer/GLProgram.h", "platform/Device.h", "platform/Image.h"],
            "functions": [
                {"script": "getShaderProgram", "call": "getGLProgram", "result": "object GLProgram"},
                {"script": "getMaxT", "result": "float"},
                {"script": "getStringForFormat", "result": "cstring"},
                {"script": "initWithImage", "arity": 1, "result": "bool", "forms": [
                    {"args": ["object Image image", "enum engine::Texture2D::PixelFormat format"]},
                    {"args": ["object Image image"]},
                ]},
                {"script": "setShaderProgram", "args": ["object GLProgram program"], "call": "setGLProgram"},
                {"script": "getMaxS", "result": "float"},
                {"script": "releaseGLTexture"},
                {"script": "hasPremultipliedAlpha", "result": "bool"},
                {"script": "initWithMipmaps",
                 "args": ["raw engine::Texture2D::MipmapInfo* mipmaps", "int mipmapsCount",
                          "enum engine::Texture2D::PixelFormat format", "int pixelsWide", "int pixelsHigh"],
                 "result": "bool"},
                {"script": "getPixelsHigh", "result": "int"},
                {"script": "getBitsPerPixelForFormat", "arity": 0, "result": "uint", "forms": [
                    {"args": ["enum engine::Texture2D::PixelFormat format"]},
                    {"args": []},
                ]},
                {"script": "getName", "result": "uint"},
                # Missing arguments take the text definition's defaults: unbounded, centred, top.
                {"script": "initWithString", "arity": 2, "result": "bool", "forms": [
                    {"args": ["cstring text", "string fontName", "float fontSize"],
                     "call": "{self}->initWithString({0}, {1}, {2}, engine::Size::ZERO, "
                             "engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP)"},
                    {"args": ["cstring text", "FontDefinition definition"]},
                    {"args": ["cstring text", "string fontName", "float fontSize", "Size dimensions"],
                     "call": "{self}->initWithString({0}, {1}, {2}, {3}, engine::TextHAlignment::CENTER, "
                             "engine::TextVAlignment::TOP)"},
                    {"args": ["cstring text", "string fontName", "float fontSize", "Size dimensions",
                              "enum engine::TextHAlignment hAlignment"],
                     "call": "{self}->initWithString({0}, {1}, {2}, {3}, {4}, engine::TextVAlignment::TOP)"},
                    {"args": ["cstring text", "string fontName", "float fontSize", "Size dimensions",
                              "enum engine::TextHAlignment hAlignment", "enum engine::TextVAlignment vAlignment"]},
                ]},
                {"script": "setMaxT", "args": ["float maxT"]},
                {"script": "getPath", "result": "string"},
                {"script": "drawInRect", "args": ["Rect rect"]},
                {"script": "getContentSize", "result": "Size"},
                {"script": "setAliasTexParameters"},
                {"script": "setAntiAliasTexParameters"},
                {"script": "generateMipmap"},
                {"script": "getDescription", "result": "string"},
                {"script": "getPixelFormat", "result": "enum"},
                {"script": "getContentSizeInPixels", "result": "Size"},
                {"script": "getPixelsWide", "result": "int"},
                {"script": "drawAtPoint", "args": ["Vec2 point"]},
                {"script": "hasMipmaps", "result": "bool"},
                {"script": "setMaxS", "args": ["float maxS"]},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
                {"script": "setTexParameters", "manual": "js_engine_CCTexture2D_setTexParameters", "arity": 4},
            ],
            "static_functions": [
                {"script": "setDefaultAlphaPixelFormat", "args": ["enum engine::Texture2D::PixelFormat format"]},
                {"script": "getDefaultAlphaPixelFormat", "result": "enum"},
            ],
        },
    ],
}
