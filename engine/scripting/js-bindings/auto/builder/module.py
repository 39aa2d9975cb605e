# The .ccbi reader module: the reader and the animation manager of its documents, defined on the
# namespace object cc. An unqualified class in a kind is one of namespace builder; the engine's own
# (engine::Node, engine::Sequence) are written in full and come from the core module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_builder",
    "namespace": "cc",
    "register_all": "register_all_engine_builder",
    "cpp_namespace": "builder",
    "includes": ["jsb_engine_auto.h"],
}
