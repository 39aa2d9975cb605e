# The audio engine module: jsb.AudioEngine, the engine's second audio interface (static functions
# that play files by audio id), and jsb.AudioProfile, the playback limits of a group of sounds, on
# the namespace object jsb. An unqualified class in a kind is one of namespace
# engine::experimental.
# Format: tools/bindgen/README.md.
{
    "module": "engine_audioengine",
    "namespace": "jsb",
    "register_all": "register_all_engine_audioengine",
    "cpp_namespace": "engine::experimental",
}
