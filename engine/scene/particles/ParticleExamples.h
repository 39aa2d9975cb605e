// Ready-made emitters that give a look without a property list: fire, fireworks, sun, galaxy,
// flower, meteor, spiral, explosion, smoke, snow and rain. Each is a ParticleSystemQuad in
// gravity mode with fixed settings, placed relative to the director's window size, drawing one
// small built-in soft-disc texture that all of them share through the texture cache.
#pragma once

#include "scene/particles/ParticleSystemQuad.h"

namespace engine {

// Declares one preset: create() uses its default capacity, createWithTotalParticles(n) scales
// the emission rate with n.
#define ENGINE_PARTICLE_PRESET(Name)                                                                         \
    class Name : public ParticleSystemQuad {                                                                 \
    public:                                                                                                  \
        static Name* create();                                                                               \
        static Name* createWithTotalParticles(int numberOfParticles);                                        \
        bool init() override;                                                                                \
        bool initWithTotalParticles(int numberOfParticles) override;                                         \
                                                                                                             \
    protected:                                                                                               \
        Name() = default;                                                                                    \
        ~Name() override = default;                                                                          \
    }

ENGINE_PARTICLE_PRESET(ParticleFire);
ENGINE_PARTICLE_PRESET(ParticleFireworks);
ENGINE_PARTICLE_PRESET(ParticleSun);
ENGINE_PARTICLE_PRESET(ParticleGalaxy);
ENGINE_PARTICLE_PRESET(ParticleFlower);
ENGINE_PARTICLE_PRESET(ParticleMeteor);
ENGINE_PARTICLE_PRESET(ParticleSpiral);
ENGINE_PARTICLE_PRESET(ParticleExplosion);
ENGINE_PARTICLE_PRESET(ParticleSmoke);
ENGINE_PARTICLE_PRESET(ParticleSnow);
ENGINE_PARTICLE_PRESET(ParticleRain);

#undef ENGINE_PARTICLE_PRESET

} // namespace engine
