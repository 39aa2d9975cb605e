# The order in which register_all_engine_skeleton registers the classes: the node before the
# animated node built on it.
# Format: tools/bindgen/README.md.
{
    "order": [
        ("Skeleton", "SkeletonRenderer"),
        "SkeletonAnimation",
    ],
}
