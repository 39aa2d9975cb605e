# The 3D module: 3D sprites and their meshes, skeletons and animation, model files and the scenery
# nodes, defined on the namespace object jsb. The prototypes of their core parents (cc.Node,
# cc.Sprite, cc.Texture2D, cc.ActionInterval) come from the core module's header.
# Format: tools/bindgen/README.md.
{
    "module": "engine_3d",
    "namespace": "jsb",
    "register_all": "register_all_engine_3d",
    "includes": ["jsb_engine_auto.h"],
}
