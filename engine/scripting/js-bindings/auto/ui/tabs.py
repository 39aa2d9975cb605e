# Tab controls and their headers: ccui.TabHeader and ccui.TabControl. Both are made with create
# only: new reports that the constructor is not available.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::ui::TabControl::HeaderDockPlace": ["DOCK_TOP", "DOCK_LEFT", "DOCK_BOTTOM", "DOCK_RIGHT"],
    },
    "classes": [
        {
            "script": "TabHeader",
            "native": "engine::ui::TabHeader",
            "header": ["widgets/TabControl.h", "scene/Label.h"],
            "parent": "engine::ui::AbstractCheckButton",
            "constructor": "unavailable",
            "extend": True,
            "ctor": False,
            "sample": "ccui.TabHeader.create()",
            "functions": [
                {"script": "getIndexInTabControl", "result": "int"},
                {"script": "getTitleText", "result": "string"},
                {"script": "setTitleText", "args": ["string text"]},
                {"script": "getTitleColor", "result": "Color4B"},
                # {r, g, b} is opaque; an explicit alpha is kept.
                {"script": "setTitleColor", "args": ["Color4B_opaque color"]},
                {"script": "getTitleFontSize", "result": "float"},
                {"script": "setTitleFontSize", "args": ["float size"]},
                {"script": "getTitleFontName", "result": "string"},
                {"script": "setTitleFontName", "args": ["string name"]},
                {"script": "getTitleRenderer", "result": "object engine::Label"},
            ],
            "static_functions": [
                {"script": "create", "result": "object TabHeader", "forms": [
                    {"args": []},
                    {"args": ["string title", "string backGround", "string cross"]},
                    {"args": ["string title", "string backGround", "string cross",
                              "enum engine::ui::Widget::TextureResType type"]},
                    {"args": ["string title", "string backGround", "string backGroundSelected", "string cross",
                              "string backGroundDisabled", "string frontCrossDisabled"]},
                    {"args": ["string title", "string backGround", "string backGroundSelected", "string cross",
                              "string backGroundDisabled", "string frontCrossDisabled",
                              "enum engine::ui::Widget::TextureResType type"]},
                ]},
            ],
        },
        {
            "script": "TabControl",
            "native": "engine::ui::TabControl",
            "header": ["widgets/TabControl.h", "widgets/Layout.h"],
            "parent": "engine::ui::Widget",
            "constructor": "unavailable",
            "extend": True,
            "ctor": False,
            "sample": "ccui.TabControl.create()",
            "functions": [
                # A tab needs both its header and its container.
                {"script": "insertTab", "args": ["int index", "object TabHeader header", "object Layout container"],
                 "check": "{1} != nullptr && {2} != nullptr"},
                {"script": "removeTab", "args": ["int index"]},
                {"script": "getTabCount", "result": "uint"},
                # Null deselects every tab (the header form with no header).
                {"script": "setSelectTab", "forms": [
                    {"args": ["object TabHeader header"]},
                    {"args": ["int index"]},
                ]},
                {"script": "getSelectedTabIndex", "result": "int"},
                {"script": "getTabHeader", "args": ["int index"], "result": "object TabHeader"},
                {"script": "getTabContainer", "args": ["int index"], "result": "object Layout"},
                {"script": "indexOfTabHeader", "args": ["object TabHeader header"], "result": "int"},
                {"script": "setTabChangedEventListener",
                 "args": ["function callback(int index, enum engine::ui::TabControl::EventType type)"]},
                {"script": "setHeaderWidth", "args": ["float width"]},
                {"script": "getHeaderWidth", "result": "int"},
                {"script": "setHeaderHeight", "args": ["float height"]},
                {"script": "getHeaderHeight", "result": "int"},
                {"script": "setHeaderDockPlace", "args": ["enum engine::ui::TabControl::HeaderDockPlace place"]},
                {"script": "getHeaderDockPlace", "result": "enum"},
                {"script": "setHeaderSelectedZoom", "args": ["float zoom"]},
                {"script": "getHeaderSelectedZoom", "result": "float"},
                {"script": "ignoreHeadersTextureSize", "args": ["bool ignore"]},
                {"script": "isIgnoreHeadersTextureSize", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object TabControl"},
            ],
        },
    ],
}
