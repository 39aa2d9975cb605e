# The order in which register_all_engine_ui registers the classes: every parent before its children.
# The numbers are each class's fixed place; a class whose table does not exist yet keeps its place
# as a comment and takes it when its table comes.
# Format: tools/bindgen/README.md.
{
    "order": [
        "Widget",  # 1
        # "Layout",  # 2
        # "RelativeBox",  # 3
        "AbstractCheckButton",  # 4
        "CheckBox",  # 5
        "TextAtlas",  # 6
        "TextBMFont",  # 7
        "LoadingBar",  # 8
        "TextField",  # 9
        # "RichText",  # 10
        "Scale9Sprite",  # 11
        # "RichElement",  # 12
        # "RichElementCustomNode",  # 13
        # "VBox",  # 14
        "Slider",  # 15
        "RadioButtonGroup",  # 16
        "TabControl",  # 17
        # "ScrollView",  # 18
        # "ListView",  # 19
        "TabHeader",  # 20
        # "LayoutComponent",  # 21
        "Button",  # 22
        "LayoutParameter",  # 23
        "LinearLayoutParameter",  # 24
        "RadioButton",  # 25
        "ImageView",  # 26
        # "ScrollViewBar",  # 27
        # "HBox",  # 28
        # "RichElementText",  # 29
        # "PageView",  # 30
        "Helper",  # 31
        # "EditBox",  # 32
        "Text",  # 33
        # "RichElementImage",  # 34
        "RelativeLayoutParameter",  # 35
        "UICCTextField",  # 36
    ],
}
