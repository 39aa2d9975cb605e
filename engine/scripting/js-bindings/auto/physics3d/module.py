# The 3D-physics module: shapes, physics objects and rigid bodies, the world, the joints, the
# component that ties a body to a node and the 3D sprite that makes its own, defined on the
# namespace object jsb. The prototypes of cc.Component and jsb.Sprite3D, the component's and the
# sprite's parents, come from the core and 3D modules' headers; the readiness tests the tables name
# come from the hand-written part's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_physics3d",
    "namespace": "jsb",
    "register_all": "register_all_engine_physics3d",
    "includes": ["jsb_engine_auto.h", "jsb_engine_3d_auto.h",
                 "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"],
}
