# The navigation-mesh module: the mesh and the agent and obstacle components, defined on the
# namespace object jsb. The prototype of cc.Component, the components' parent, comes from the core
# module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_navmesh",
    "namespace": "jsb",
    "register_all": "register_all_engine_navmesh",
    "includes": ["jsb_engine_auto.h"],
}
