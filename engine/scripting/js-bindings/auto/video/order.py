# The order in which register_all_engine_experimental_video registers its classes.
# Format: tools/bindgen/README.md.
{
    "order": [
        "VideoPlayer",
    ],
}
