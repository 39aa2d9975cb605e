# The order in which register_all_engine_extension registers the classes: every parent before its
# children (Control before the other controls, ScrollView before TableView).
# Format: tools/bindgen/README.md.
{
    "order": [
        ("AssetsManager", "AssetsManagerEx"),  # 1
        "Control",  # 2
        "ControlHuePicker",  # 3
        "TableViewCell",  # 4
        "ControlStepper",  # 5
        "ControlColourPicker",  # 6
        "ControlButton",  # 7
        "ControlSlider",  # 8
        "ControlSaturationBrightnessPicker",  # 9
        "ScrollView",  # 10
        "Manifest",  # 11
        "ControlPotentiometer",  # 12
        ("EventAssetsManager", "EventAssetsManagerEx"),  # 13
        "TableView",  # 14
        ("EventListenerAssetsManager", "EventListenerAssetsManagerEx"),  # 15
        "ControlSwitch",  # 16
    ],
}
