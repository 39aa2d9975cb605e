# The image widget: ccui.ImageView. Resource types are ccui.Widget's texture types (0 an image
# file, 1 a sprite-frame name).
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ImageView",
            "native": "engine::ui::ImageView",
            "header": "widgets/ImageView.h",
            "parent": "engine::ui::Widget",
            "extend": True,
            "functions": [
                {"script": "loadTexture",
                 "args": ["string file", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "_init", "native": "init", "result": "bool", "before_ready": True,
                 "args": ["string file", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"],
                 "call": "init"},
                {"script": "setScale9Enabled", "args": ["bool enabled"]},
                {"script": "setTextureRect", "args": ["Rect rect"]},
                {"script": "setCapInsets", "args": ["Rect capInsets"]},
                {"script": "getRenderFile", "result": "ResourceData"},
                {"script": "getCapInsets", "result": "Rect"},
                {"script": "isScale9Enabled", "result": "bool"},
            ],
            "static_functions": [
                {"script": "create", "result": "object ImageView", "forms": [
                    {"args": []},
                    {"args": ["string file"]},
                    {"args": ["string file", "enum engine::ui::Widget::TextureResType type"]},
                ]},
            ],
        },
    ],
}
