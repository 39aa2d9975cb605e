# The video player module: its one class is defined on the namespace object ccui, after the widget
# module (its parent's prototype, ccui.Widget, comes from that module's header).
# Format: tools/bindgen/README.md.
{
    "module": "engine_experimental_video",
    "namespace": "ccui",
    "register_all": "register_all_engine_experimental_video",
    "cpp_namespace": "engine::experimental::ui",
    "includes": ["jsb_engine_auto.h", "jsb_engine_ui_auto.h"],
}
