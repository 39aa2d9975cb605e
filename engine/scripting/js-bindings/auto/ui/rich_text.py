# Rich text and its elements: ccui.RichText, ccui.RichElement, ccui.RichElementText,
# ccui.RichElementImage and ccui.RichElementCustomNode. The new-line element has no script class.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "RichText",
            "native": "engine::ui::RichText",
            "header": "widgets/RichText.h",
            "parent": "engine::ui::Widget",
            "extend": True,
            "functions": [
                # Null elements and indices outside the element list are refused: the widget would
                # keep a null element or index past its vector.
                {"script": "insertElement", "args": ["object RichElement element", "int index"],
                 "check": "{0} != nullptr && {1} >= 0 && {1} <= static_cast<int>({self}->getElements().size())"},
                {"script": "setWrapMode", "args": ["int mode"]},
                {"script": "setVerticalSpace", "args": ["float space"]},
                {"script": "pushBackElement", "args": ["object RichElement element"], "check": "{0} != nullptr"},
                {"script": "getWrapMode", "result": "int"},
                # Null removes by element and finds nothing (the rows are still rebuilt); a number
                # removes by index, which must name an element.
                {"script": "removeElement", "arity": 1, "forms": [
                    {"args": ["object RichElement element"]},
                    {"args": ["int index"],
                     "check": "{0} >= 0 && {0} < static_cast<int>({self}->getElements().size())"},
                ]},
                {"script": "formatText"},
                {"script": "initWithXML", "args": ["string xml"], "result": "bool", "before_ready": True},
            ],
            "static_functions": [
                {"script": "create", "result": "new object RichText"},
                {"script": "createWithXML", "args": ["string xml"], "result": "new object RichText"},
            ],
        },
        {
            "script": "RichElement",
            "native": "engine::ui::RichElement",
            "header": "widgets/RichText.h",
            "extend": True,
            "functions": [
                {"script": "init", "args": ["int tag", "Color3B color", "ubyte opacity"], "result": "bool"},
            ],
        },
        {
            "script": "RichElementCustomNode",
            "native": "engine::ui::RichElementCustomNode",
            "header": "widgets/RichText.h",
            "parent": "engine::ui::RichElement",
            "extend": True,
            "functions": [
                {"script": "init", "args": ["int tag", "Color3B color", "ubyte opacity", "object engine::Node node"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["int tag", "Color3B color", "ubyte opacity", "object engine::Node node"],
                 "result": "new object RichElementCustomNode"},
            ],
        },
        {
            "script": "RichElementText",
            "native": "engine::ui::RichElementText",
            "header": "widgets/RichText.h",
            "parent": "engine::ui::RichElement",
            "extend": True,
            "functions": [
                {"script": "init", "args": ["int tag", "Color3B color", "ubyte opacity", "string text",
                                            "string fontName", "float fontSize", "uint flags", "string url"],
                 "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "args": ["int tag", "Color3B color", "ubyte opacity", "string text",
                                              "string fontName", "float fontSize", "uint flags = 0",
                                              "string url = \"\""],
                 "result": "new object RichElementText"},
            ],
        },
        {
            "script": "RichElementImage",
            "native": "engine::ui::RichElementImage",
            "header": "widgets/RichText.h",
            "parent": "engine::ui::RichElement",
            "extend": True,
            "functions": [
                {"script": "setHeight", "args": ["int height"]},
                {"script": "init", "args": ["int tag", "Color3B color", "ubyte opacity", "string filePath"],
                 "result": "bool"},
                {"script": "setWidth", "args": ["int width"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["int tag", "Color3B color", "ubyte opacity", "string filePath"],
                 "result": "new object RichElementImage"},
            ],
        },
    ],
}
