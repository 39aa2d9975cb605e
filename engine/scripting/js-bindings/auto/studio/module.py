# The studio module: armatures, timeline frames and actions, bone and skeleton nodes, the editor
# components and the scene loader, defined on the namespace object ccs. An unqualified class in a
# kind is one of namespace studio; the timeline classes (studio::timeline::...) and the engine's
# own (engine::Node, engine::CSLoader) are written in full. The prototypes of cc.Node,
# cc.Component, cc.Action and cc.Sprite, parents of some of its classes, come from the core
# module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_studio",
    "namespace": "ccs",
    "register_all": "register_all_engine_studio",
    "cpp_namespace": "studio",
    "includes": ["jsb_engine_auto.h"],
}
