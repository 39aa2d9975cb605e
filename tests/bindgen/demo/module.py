# The demo module of the generator's tests. Format: tools/bindgen/README.md.
{
    "module": "demo",
    "namespace": "demo",
    "register_all": "register_all_demo",
    "cpp_namespace": "bindgendemo",
    "includes": [],
}
