// The model render: every live particle drawn as a 3D model, one sprite per particle slot, posed,
// sized and tinted by its particle each frame.
#pragma once

#include <string>
#include <vector>

#include "particles3d/PURender.h"

namespace engine {

class Sprite3D;

class PUParticle3DModelRender : public PURender {
public:
    static PUParticle3DModelRender* create(const std::string& modelFile, const std::string& texFile = "");

    PUParticle3DModelRender();
    ~PUParticle3DModelRender() override;

    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    // Drops the sprites; the next draw makes them again.
    void reset() override;
    PUParticle3DModelRender* clone() override;

    // The scale that takes the model's extent to the particle's size on one axis; an axis along
    // which the model has no extent keeps the model as it is.
    static float axisScale(float particleSize, float modelExtent);

    std::vector<RefPtr<Sprite3D>> models;
    std::string modelFile;
    std::string texFile;
    Vec3 modelSize{0, 0, 0};

private:
    void releaseModels();
};

} // namespace engine
