# The placement records a widget carries for its layout: ccui.LayoutParameter,
# ccui.LinearLayoutParameter and ccui.RelativeLayoutParameter.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::ui::LinearLayoutParameter::LinearGravity": [
            "NONE", "LEFT", "TOP", "RIGHT", "BOTTOM", "CENTER_VERTICAL", "CENTER_HORIZONTAL",
        ],
        "engine::ui::RelativeLayoutParameter::RelativeAlign": [
            "NONE", "PARENT_TOP_LEFT", "PARENT_TOP_CENTER", "PARENT_TOP_RIGHT", "PARENT_LEFT_CENTER",
            "PARENT_CENTER", "PARENT_RIGHT_CENTER", "PARENT_BOTTOM_LEFT", "PARENT_BOTTOM_CENTER",
            "PARENT_BOTTOM_RIGHT", "ABOVE_LEFT", "ABOVE_CENTER", "ABOVE_RIGHT", "LEFT_OF_TOP",
            "LEFT_OF_CENTER", "LEFT_OF_BOTTOM", "RIGHT_OF_TOP", "RIGHT_OF_CENTER", "RIGHT_OF_BOTTOM",
            "BELOW_LEFT", "BELOW_CENTER", "BELOW_RIGHT",
        ],
    },
    "classes": [
        {
            "script": "LayoutParameter",
            "native": "engine::ui::LayoutParameter",
            "header": "widgets/LayoutParameter.h",
            "functions": [
                {"script": "clone", "result": "object LayoutParameter"},
                {"script": "getLayoutType", "result": "enum"},
                {"script": "createCloneInstance", "result": "object LayoutParameter"},
                # Null is handed on as no model: the call then does nothing.
                {"script": "copyProperties", "args": ["object LayoutParameter model"]},
                # The margin travels as a plain object {left, top, right, bottom}.
                {"script": "setMargin", "manual": "js_engine_LayoutParameter_setMargin", "arity": 1},
                {"script": "getMargin", "manual": "js_engine_LayoutParameter_getMargin", "arity": 0},
            ],
            "static_functions": [
                {"script": "create", "result": "new object LayoutParameter"},
            ],
        },
        {
            "script": "LinearLayoutParameter",
            "native": "engine::ui::LinearLayoutParameter",
            "header": "widgets/LayoutParameter.h",
            "parent": "engine::ui::LayoutParameter",
            "functions": [
                {"script": "setGravity", "args": ["enum engine::ui::LinearLayoutParameter::LinearGravity gravity"]},
                {"script": "getGravity", "result": "enum"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object LinearLayoutParameter"},
            ],
        },
        {
            "script": "RelativeLayoutParameter",
            "native": "engine::ui::RelativeLayoutParameter",
            "header": "widgets/LayoutParameter.h",
            "parent": "engine::ui::LayoutParameter",
            "functions": [
                {"script": "setAlign", "args": ["enum engine::ui::RelativeLayoutParameter::RelativeAlign align"]},
                {"script": "setRelativeToWidgetName", "args": ["string name"]},
                {"script": "getRelativeName", "result": "string"},
                {"script": "getRelativeToWidgetName", "result": "string"},
                {"script": "setRelativeName", "args": ["string name"]},
                {"script": "getAlign", "result": "enum"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object RelativeLayoutParameter"},
            ],
        },
    ],
}
