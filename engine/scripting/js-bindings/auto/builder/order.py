# The order in which register_all_engine_builder registers the classes.
# Format: tools/bindgen/README.md.
{
    "order": [
        ("BuilderAnimationManager", "CCBAnimationManager"),
        ("_Reader", "CCBReader"),
    ],
}
