# The 3D particle-system module: the particle system node and the system built from a particle
# script, defined on the namespace object jsb. The prototype of cc.Node, their parent, comes from
# the core module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_3d_extension",
    "namespace": "jsb",
    "register_all": "register_all_engine_3d_extension",
    "includes": ["jsb_engine_auto.h"],
}
