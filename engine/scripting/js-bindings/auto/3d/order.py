# The order in which register_all_engine_3d registers the classes; the classes scripts only hold
# (bones, skins, index data, curves) come last.
# Format: tools/bindgen/README.md.
{
    "order": [
        "Animate3D",
        "Sprite3D",
        "AttachNode",
        "TextureCube",
        "Sprite3DCache",
        "Terrain",
        "Skybox",
        "Bundle3D",
        "Skeleton3D",
        "BillBoard",
        "Animation3D",
        "Mesh",
        "Bone3D",
        "MeshSkin",
        "MeshIndexData",
        ("Animation3DCurve", "Curve"),
    ],
}
