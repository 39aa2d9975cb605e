# The bars: ccui.LoadingBar, a bar cropped to a percent from either end, and ccui.Slider, a bar
# with a ball dragged along it. Resource types are ccui.Widget's texture types (0 an image file,
# 1 a sprite-frame name).
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "LoadingBar",
            "native": "engine::ui::LoadingBar",
            "header": "widgets/LoadingBar.h",
            "parent": "engine::ui::Widget",
            "extend": True,
            "functions": [
                {"script": "setPercent", "args": ["float percent"]},
                {"script": "loadTexture", "args": ["string name", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                # 0 fills from the left, 1 from the right.
                {"script": "setDirection", "args": ["int direction"]},
                {"script": "getRenderFile", "result": "ResourceData"},
                {"script": "setScale9Enabled", "args": ["bool enabled"]},
                {"script": "setCapInsets", "args": ["Rect capInsets"]},
                {"script": "getDirection", "result": "int"},
                {"script": "getCapInsets", "result": "Rect"},
                {"script": "isScale9Enabled", "result": "bool"},
                {"script": "getPercent", "result": "float"},
            ],
            "static_functions": [
                # Two arguments are always the name and the percent, never a resource type.
                {"script": "create", "result": "object LoadingBar", "forms": [
                    {"args": ["string name", "float percent"]},
                    {"args": ["string name"]},
                    {"args": []},
                    {"args": ["string name", "enum engine::ui::Widget::TextureResType type", "float percent"]},
                ]},
            ],
        },
        {
            "script": "Slider",
            "native": "engine::ui::Slider",
            "header": "widgets/Slider.h",
            "parent": "engine::ui::Widget",
            "extend": True,
            "functions": [
                {"script": "setPercent", "args": ["int percent"]},
                {"script": "getMaxPercent", "result": "int"},
                {"script": "loadSlidBallTextureNormal", "args": ["string name", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "loadProgressBarTexture", "args": ["string name", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "getBallNormalFile", "result": "ResourceData"},
                {"script": "setScale9Enabled", "args": ["bool enabled"]},
                {"script": "getBallPressedFile", "result": "ResourceData"},
                {"script": "getZoomScale", "result": "float"},
                {"script": "setCapInsetProgressBarRenderer", "args": ["Rect capInsets"]},
                # Missing names clear those ball images.
                {"script": "loadSlidBallTextures",
                 "args": ["string normal", "string pressed = \"\"", "string disabled = \"\"", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "addEventListener",
                 "args": ["function callback(object engine::Ref sender, enum engine::ui::Slider::EventType type)"]},
                {"script": "setMaxPercent", "args": ["int percent"]},
                {"script": "loadBarTexture", "args": ["string name", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "getProgressBarFile", "result": "ResourceData"},
                {"script": "getCapInsetsBarRenderer", "result": "Rect"},
                {"script": "getCapInsetsProgressBarRenderer", "result": "Rect"},
                {"script": "loadSlidBallTexturePressed", "args": ["string name", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "getBackFile", "result": "ResourceData"},
                {"script": "isScale9Enabled", "result": "bool"},
                {"script": "getBallDisabledFile", "result": "ResourceData"},
                {"script": "setCapInsetsBarRenderer", "args": ["Rect capInsets"]},
                {"script": "getPercent", "result": "int"},
                {"script": "setCapInsets", "args": ["Rect capInsets"]},
                {"script": "loadSlidBallTextureDisabled", "args": ["string name", "enum engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL"]},
                {"script": "setZoomScale", "args": ["float scale"]},
            ],
            "static_functions": [
                {"script": "create", "result": "object Slider", "forms": [
                    {"args": []},
                    {"args": ["string bar", "string ball"]},
                    {"args": ["string bar", "string ball", "enum engine::ui::Widget::TextureResType type"]},
                ]},
            ],
        },
    ],
}
