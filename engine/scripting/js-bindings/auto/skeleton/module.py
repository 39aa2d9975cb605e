# The skeleton module: the nodes of JSON skeletons, defined on the namespace object sp. An
# unqualified class in a kind is one of namespace skeleton; the prototype of cc.Node, their parent,
# comes from the core module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_skeleton",
    "namespace": "sp",
    "register_all": "register_all_engine_skeleton",
    "cpp_namespace": "skeleton",
    "includes": ["jsb_engine_auto.h"],
}
