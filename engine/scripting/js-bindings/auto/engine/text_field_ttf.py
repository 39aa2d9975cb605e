# The text-input label cc.TextFieldTTF as scripts see it.
# Format: tools/bindgen/README.md. Functions are listed in registration order.
{
    "classes": [
        {
            "script": "TextFieldTTF",
            "native": "engine::TextFieldTTF",
            "header": ["scene/TextFieldTTF.h", "scene/Camera.h"],
            "parent": "engine::Label",
            "extend": True,
            "functions": [
                {"script": "getCharCount", "result": "uint"},
                {"script": "setCursorChar", "native": "setCursorChar", "args": ["int cursor"],
                 "call": "{self}->setCursorChar(static_cast<char>({0}))"},
                {"script": "setSecureTextEntry", "args": ["bool value"]},
                {"script": "setCursorEnabled", "args": ["bool enabled"]},
                {"script": "getColorSpaceHolder", "result": "Color4B"},
                {"script": "initWithPlaceHolder", "arity": 3, "result": "bool", "forms": [
                    {"args": ["string placeholder", "Size dimensions", "enum engine::TextHAlignment alignment",
                              "string fontName", "float fontSize"]},
                    {"args": ["string placeholder", "string fontName", "float fontSize"]},
                ]},
                {"script": "appendString", "args": ["string text"]},
                {"script": "getPasswordTextStyle", "result": "string"},
                {"script": "setPasswordTextStyle", "args": ["string text"]},
                {"script": "setColorSpaceHolder", "arity": 1, "forms": [
                    {"args": ["Color4B color"]},
                    {"args": ["Color3B color"]},
                ]},
                {"script": "detachWithIME", "result": "bool"},
                {"script": "setPlaceHolder", "args": ["string text"]},
                {"script": "setCursorFromPoint", "args": ["Vec2 point", "object Camera camera"]},
                {"script": "isSecureTextEntry", "result": "bool"},
                {"script": "getPlaceHolder", "result": "string"},
                {"script": "setCursorPosition", "args": ["ulong cursorPosition"]},
                {"script": "attachWithIME", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "native": "textFieldWithPlaceHolder", "arity": 3,
                 "result": "object TextFieldTTF", "forms": [
                    {"args": ["string placeholder", "Size dimensions", "enum engine::TextHAlignment alignment",
                              "string fontName", "float fontSize"], "call": "textFieldWithPlaceHolder"},
                    {"args": ["string placeholder", "string fontName", "float fontSize"],
                     "call": "textFieldWithPlaceHolder"},
                ]},
            ],
        },
    ],
}
