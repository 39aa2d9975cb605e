# The order in which register_all_engine_navmesh registers the classes.
# Format: tools/bindgen/README.md.
{
    "order": [
        "NavMeshObstacle",
        "NavMeshAgent",
        "NavMesh",
    ],
}
