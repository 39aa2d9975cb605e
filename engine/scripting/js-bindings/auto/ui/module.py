# The widget module: every class of it is defined on the namespace object ccui. Its classes are
# engine::ui's: an unqualified class in a kind is one of them; the engine's own are written in full
# (object engine::Sprite). The prototypes of cc.Node and cc.ProtectedNode, parents of some of its
# classes, come from the core module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_ui",
    "namespace": "ccui",
    "register_all": "register_all_engine_ui",
    "cpp_namespace": "engine::ui",
    "includes": ["jsb_engine_auto.h"],
}
