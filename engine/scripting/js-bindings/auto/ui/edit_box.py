# Text entry over the platform's control: ccui.EditBox. Colours given as {r, g, b} are opaque; an
# explicit alpha is kept (a value that is not an object fails both forms). The delegate setter is hand-written (manual/widgets/).
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::ui::EditBox::InputFlag": [
            "PASSWORD", "SENSITIVE", "INITIAL_CAPS_WORD", "INITIAL_CAPS_SENTENCE",
            "INITIAL_CAPS_ALL_CHARACTERS", "LOWERCASE_ALL_CHARACTERS",
        ],
        "engine::ui::EditBox::InputMode": [
            "ANY", "EMAIL_ADDRESS", "NUMERIC", "PHONE_NUMBER", "URL", "DECIMAL", "SINGLE_LINE",
        ],
        "engine::ui::EditBox::KeyboardReturnType": ["DEFAULT", "DONE", "SEND", "SEARCH", "GO"],
    },
    "classes": [
        {
            "script": "EditBox",
            "native": "engine::ui::EditBox",
            "header": ["widgets/EditBox.h", "widgets/Scale9Sprite.h"],
            "parent": "engine::ui::Widget",
            "extend": True,
            "sample": "ccui.EditBox.create(cc.size(100, 30), '')",
            "functions": [
                {"script": "getString", "call": "getText", "result": "cstring"},
                {"script": "setFontSize", "args": ["int size"]},
                {"script": "setPlaceholderFontName", "args": ["cstring name"]},
                {"script": "getPlaceHolder", "result": "cstring"},
                {"script": "setFontName", "args": ["cstring name"]},
                {"script": "setString", "call": "setText", "args": ["cstring text"]},
                {"script": "setPlaceholderFontSize", "args": ["int size"]},
                {"script": "setInputMode", "args": ["enum engine::ui::EditBox::InputMode mode"]},
                {"script": "setPlaceholderFontColor", "forms": [
                    {"args": ["Color4B_opaque color"]},
                    {"args": ["Color3B color"]},
                ]},
                {"script": "setFontColor", "forms": [
                    {"args": ["Color4B_opaque color"]},
                    {"args": ["Color3B color"]},
                ]},
                {"script": "setPlaceholderFont", "args": ["cstring name", "int size"]},
                # A null sprite, or a file that gives none, leaves the box without a background.
                {"script": "initWithSizeAndBackgroundSprite", "result": "bool", "before_ready": True, "forms": [
                    {"args": ["Size size", "object Scale9Sprite normal"]},
                    {"args": ["Size size", "string file"]},
                    {"args": ["Size size", "string file", "enum engine::ui::Widget::TextureResType type"]},
                ]},
                {"script": "setPlaceHolder", "args": ["cstring text"]},
                {"script": "setReturnType", "args": ["enum engine::ui::EditBox::KeyboardReturnType type"]},
                {"script": "setInputFlag", "args": ["enum engine::ui::EditBox::InputFlag flag"]},
                {"script": "getMaxLength", "result": "int"},
                {"script": "setMaxLength", "args": ["int length"]},
                {"script": "setFont", "args": ["cstring name", "int size"]},
                {"script": "setDelegate", "manual": "js_engine_CCEditBox_setDelegate", "arity": 1},
            ],
            "static_functions": [
                # The pressed and disabled sprites are converted and then ignored.
                {"script": "create", "result": "object EditBox", "arity": 2, "forms": [
                    {"args": ["Size size", "string file"]},
                    {"args": ["Size size", "string file", "enum engine::ui::Widget::TextureResType type"]},
                    {"args": ["Size size", "object Scale9Sprite normal"]},
                    {"args": ["Size size", "object Scale9Sprite normal", "object Scale9Sprite pressed"],
                     "call": "engine::ui::EditBox::create({0}, {1})"},
                    {"args": ["Size size", "object Scale9Sprite normal", "object Scale9Sprite pressed",
                              "object Scale9Sprite disabled"],
                     "call": "engine::ui::EditBox::create({0}, {1})"},
                ]},
            ],
        },
    ],
}
