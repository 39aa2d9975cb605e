# The 3D-physics module: shapes, physics objects and rigid bodies, the world, the joints and the
# component that ties a body to a node, defined on the namespace object jsb. The prototype of
# cc.Component, the component's parent, comes from the core module's header; the readiness tests
# the tables name come from the hand-written part's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_physics3d",
    "namespace": "jsb",
    "register_all": "register_all_engine_physics3d",
    "includes": ["jsb_engine_auto.h", "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"],
}
