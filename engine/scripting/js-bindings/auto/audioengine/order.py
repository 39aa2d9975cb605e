# The order in which register_all_engine_audioengine registers its classes.
# Format: tools/bindgen/README.md.
{
    "order": [
        "AudioProfile",
        "AudioEngine",
    ],
}
