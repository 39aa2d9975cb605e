// Particle property lists (gravity and radius emitters, texture files and embedded gzip or zlib
// pictures) as ParticleSystemQuad reads them, then a few simulation steps of what was read.
#include "FuzzSupport.h"
#include "scene/particles/ParticleSystemQuad.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("particles/dot.png", "dot.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.plist", data, size);
    if (engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(path)) {
        for (int i = 0; i < 4; ++i)
            system->update(0.25f);
        (void)system->getParticleCount();
    }
    fuzz::endInput();
    return 0;
}
