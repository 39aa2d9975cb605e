// Renders that draw each particle as a solid: an axis-aligned box of the particle's size, or a
// sphere as wide as the particle, turned by its orientation.
#pragma once

#include "particles3d/PUParticle3DQuadRender.h"

namespace engine {

class PUParticle3DBoxRender : public PUParticle3DEntityRender {
public:
    static PUParticle3DBoxRender* create(const std::string& texFile = "");
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUParticle3DBoxRender* clone() override;
    // The indices of boxes 0 .. count - 1.
    void fillIndices(size_t count);
};

class PUSphereRender : public PUParticle3DEntityRender {
public:
    static PUSphereRender* create(const std::string& texFile = "");
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    PUSphereRender* clone() override;
    // Appends `count` copies of the unit sphere to the template and writes their indices.
    void buildSphere(size_t count);

    unsigned short stacks = 16;
    unsigned short slices = 16;
    std::vector<PURenderVertex> sphereTemplate;

private:
    size_t verticesPerSphere() const { return (size_t(stacks) + 1) * (size_t(slices) + 1); }
    size_t indicesPerSphere() const { return size_t(stacks) * (size_t(slices) + 1) * 6; }
};

} // namespace engine
