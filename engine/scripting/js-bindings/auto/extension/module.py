# The extension module: the extension controls, the extension scroll and table views and the
# hot-update asset manager, defined on the namespace object cc. An unqualified class in a kind is
# one of namespace engine::extension; the engine's own are written in full (object engine::Sprite).
# The prototypes of cc.Layer, cc.Node, cc.EventCustom and cc.EventListenerCustom, parents of some
# of its classes, come from the core module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_extension",
    "namespace": "cc",
    "register_all": "register_all_engine_extension",
    "cpp_namespace": "engine::extension",
    "includes": ["jsb_engine_auto.h"],
}
