# The colour picker: cc.ControlHuePicker (the hue ring), cc.ControlSaturationBrightnessPicker (the
# saturation and brightness square) and cc.ControlColourPicker, which combines both.
# The component pickers place their pictures on a target node: a null target is refused.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "ControlHuePicker",
            "native": "engine::extension::ControlHuePicker",
            "header": "gui/controls/ControlHuePicker.h",
            "parent": "engine::extension::Control",
            "functions": [
                {"script": "initWithTargetAndPos", "args": ["object engine::Node target", "Vec2 pos"],
                 "result": "bool", "check": "{0} != nullptr"},
                {"script": "setHue", "args": ["float hue"]},
                {"script": "getStartPos", "result": "Vec2"},
                {"script": "getHue", "result": "float"},
                {"script": "getSlider", "result": "object engine::Sprite"},
                {"script": "setBackground", "args": ["object engine::Sprite sprite"]},
                {"script": "setHuePercentage", "args": ["float percentage"]},
                {"script": "getBackground", "result": "object engine::Sprite"},
                {"script": "getHuePercentage", "result": "float"},
                {"script": "setSlider", "args": ["object engine::Sprite sprite"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["object engine::Node target", "Vec2 pos"],
                 "result": "new object ControlHuePicker", "check": "{0} != nullptr"},
            ],
        },
        {
            "script": "ControlSaturationBrightnessPicker",
            "native": "engine::extension::ControlSaturationBrightnessPicker",
            "header": "gui/controls/ControlSaturationBrightnessPicker.h",
            "parent": "engine::extension::Control",
            "functions": [
                {"script": "getShadow", "result": "object engine::Sprite"},
                {"script": "initWithTargetAndPos", "args": ["object engine::Node target", "Vec2 pos"],
                 "result": "bool", "check": "{0} != nullptr"},
                {"script": "getStartPos", "result": "Vec2"},
                {"script": "getOverlay", "result": "object engine::Sprite"},
                {"script": "getSlider", "result": "object engine::Sprite"},
                {"script": "getBackground", "result": "object engine::Sprite"},
                {"script": "getSaturation", "result": "float"},
                {"script": "getBrightness", "result": "float"},
            ],
            "static_functions": [
                {"script": "create", "args": ["object engine::Node target", "Vec2 pos"],
                 "result": "new object ControlSaturationBrightnessPicker", "check": "{0} != nullptr"},
            ],
        },
        {
            "script": "ControlColourPicker",
            "native": "engine::extension::ControlColourPicker",
            "header": "gui/controls/ControlColourPicker.h",
            "parent": "engine::extension::Control",
            "extend": True,
            "functions": [
                # The engine reads the hue (or the saturation and brightness) from the sender: a sender
                # of another class, or none, is refused.
                {"script": "hueSliderValueChanged",
                 "args": ["object ControlHuePicker sender", "enum engine::extension::Control::EventType event"],
                 "check": "{0} != nullptr"},
                {"script": "getHuePicker", "result": "object ControlHuePicker"},
                {"script": "getcolourPicker", "result": "object ControlSaturationBrightnessPicker"},
                {"script": "setBackground", "args": ["object engine::Sprite sprite"]},
                {"script": "setcolourPicker", "args": ["object ControlSaturationBrightnessPicker picker"]},
                {"script": "colourSliderValueChanged",
                 "args": ["object ControlSaturationBrightnessPicker sender",
                          "enum engine::extension::Control::EventType event"],
                 "check": "{0} != nullptr"},
                {"script": "setHuePicker", "args": ["object ControlHuePicker picker"]},
                {"script": "getBackground", "result": "object engine::Sprite"},
            ],
            "static_functions": [
                {"script": "create", "result": "new object ControlColourPicker"},
            ],
        },
    ],
}
