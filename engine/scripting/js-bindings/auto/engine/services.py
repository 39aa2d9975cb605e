# Engine services scripts reach as classes: cc.TextureCache, cc.Device, cc.PlistParser (the engine's SAX
# parser) and cc.Application. Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "TextureCache",
            "native": "engine::TextureCache",
            "header": ["renderer/TextureCache.h", "renderer/Texture2D.h", "platform/Image.h"],
            "functions": [
                {"script": "reloadTexture", "args": ["string fileName"], "result": "bool"},
                {"script": "unbindAllImageAsync"},
                {"script": "removeTextureForKey", "args": ["string key"]},
                {"script": "removeAllTextures"},
                # The cache calls back on the main thread with the texture, or null when it did not load.
                {"script": "addImageAsync",
                 "args": ["string path", "function callback(object Texture2D texture)"]},
                {"script": "getDescription", "result": "string"},
                {"script": "getCachedTextureInfo", "result": "string"},
                {"script": "addImage", "arity": 1, "result": "object Texture2D", "forms": [
                    {"args": ["string path"]},
                    {"args": ["object Image image", "string key"]},
                ]},
                {"script": "unbindImageAsync", "args": ["string filename"]},
                {"script": "getTextureForKey", "args": ["string key"], "result": "object Texture2D"},
                {"script": "getTextureFilePath", "args": ["object Texture2D texture"], "result": "string"},
                {"script": "renameTextureWithKey", "args": ["string srcName", "string dstName"]},
                {"script": "removeUnusedTextures"},
                {"script": "removeTexture", "args": ["object Texture2D texture"]},
                {"script": "waitForQuit"},
            ],
        },
        {
            "script": "Device",
            "native": "engine::Device",
            "header": "platform/Device.h",
            "constructor": "unavailable",
            "is_ref": False,
            "static_functions": [
                {"script": "setAccelerometerEnabled", "args": ["bool isEnabled"]},
                {"script": "setAccelerometerInterval", "args": ["float interval"]},
                {"script": "setKeepScreenOn", "args": ["bool value"]},
                {"script": "vibrate", "args": ["float duration"]},
                {"script": "getDPI", "result": "int"},
            ],
        },
        {
            "script": "PlistParser",
            "native": "engine::SAXParser",
            "header": "platform/SAXParser.h",
            "constructor": "silent",
            "is_ref": False,
            "functions": [
                {"script": "init", "args": ["string encoding"], "call": "{self}->init({0}.c_str())",
                 "native": "init",
                 "result": "bool"},
                {"script": "parse", "manual": "js_PlistParser_parse", "arity": 1, "property": "readonly"},
            ],
            "static_functions": [
                {"script": "getInstance", "manual": "js_PlistParser_getInstance",
                 "arity": 0, "property": "readonly"},
            ],
        },
        {
            "script": "Application",
            "native": "engine::Application",
            "header": "platform/Application.h",
            "constructor": "silent",
            "is_ref": False,
            "sample": "cc.Application.getInstance()",
            "functions": [
                {"script": "getTargetPlatform", "result": "enum"},
                {"script": "getCurrentLanguage", "result": "enum"},
                {"script": "openURL", "args": ["string url"], "result": "bool"},
                {"script": "getVersion", "result": "string"},
            ],
            "static_functions": [
                {"script": "getInstance", "result": "object Application"},
            ],
        },
    ],
}
