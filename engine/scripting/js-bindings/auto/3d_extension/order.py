# The order in which register_all_engine_3d_extension registers the classes: the renders the systems
# hand out, then the base system before the system built from a particle script.
# Format: tools/bindgen/README.md.
{
    "order": [
        "Particle3DRender",
        "ParticleSystem3D",
        "PUParticleSystem3D",
    ],
}
