# The core engine module: every class of it is defined on the namespace object cc.
# Format: tools/bindgen/README.md.
{
    "module": "engine",
    "namespace": "cc",
    "register_all": "register_all_engine",
}
