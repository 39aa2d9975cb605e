# The web view module: its one class is defined on the namespace object ccui, after the widget
# module (its parent's prototype, ccui.Widget, comes from that module's header).
# Format: tools/bindgen/README.md.
{
    "module": "engine_experimental_webView",
    "namespace": "ccui",
    "register_all": "register_all_engine_experimental_webView",
    "cpp_namespace": "engine::experimental::ui",
    "includes": ["jsb_engine_auto.h", "jsb_engine_ui_auto.h"],
}
