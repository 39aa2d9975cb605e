// PUParticle3DModelRender: the model sprites per particle slot, posed and tinted each frame.
#include "particles3d/PUParticle3DModelRender.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "3d/Scene3DServices.h"
#include "3d/Sprite3D.h"
#include "foundation/math/Mat4.h"
#include "particles3d/PUParticle3DQuadRender.h"
#include "particles3d/PUParticleSystem3D.h"
#include "renderer/TextureCache.h"
#include "scene/AABB.h"

namespace engine {

namespace {

// Sprites one render makes: each is a node with meshes and materials of its own, so a quota in
// the hundreds of thousands would take far more memory than the models it shows.
constexpr size_t kMaxModelsPerRender = 10000;

// Node flags of a parent whose transform changed: the sprite takes W as it is, every frame.
constexpr uint32_t kParentFlags = 3;

// From a component already held to 0..1: past 1 the byte would wrap to a dark value, and a
// negative or NaN one has no unsigned value at all.
GLubyte toByte(float unit)
{
    return static_cast<GLubyte>(unit * 255.0f);
}

} // namespace

PUParticle3DModelRender* PUParticle3DModelRender::create(const std::string& modelFile,
                                                         const std::string& texFile)
{
    auto* render = createAutoreleased<PUParticle3DModelRender>();
    if (render) {
        render->modelFile = modelFile;
        render->texFile = texFile;
    }
    return render;
}

PUParticle3DModelRender::PUParticle3DModelRender()
{
    skipRotationOffset = true;
}

PUParticle3DModelRender::~PUParticle3DModelRender()
{
    releaseModels();
}

void PUParticle3DModelRender::releaseModels()
{
    models.clear();
}

void PUParticle3DModelRender::reset()
{
    releaseModels();
}

PUParticle3DModelRender* PUParticle3DModelRender::clone()
{
    PUParticle3DModelRender* copy = create(modelFile, texFile);
    if (copy)
        PURender::copyAttributesTo(copy);
    return copy;
}

float PUParticle3DModelRender::axisScale(float particleSize, float modelExtent)
{
    // A flat model (or one without meshes, whose box is empty) would divide by zero and turn the
    // whole transform into NaN and infinity.
    if (!(modelExtent > 0.0f) || !std::isfinite(modelExtent))
        return 1.0f;
    return particleSize / modelExtent;
}

void PUParticle3DModelRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!visible || !system)
        return;
    if (models.empty()) {
        const size_t quota = std::min<size_t>(system->getParticleQuota(), kMaxModelsPerRender);
        // A texture that cannot be had (no material, or a missing file) would put the blank
        // placeholder over the model's own texture: the model keeps its own then.
        TextureCache* cache = directorTextureCache();
        Texture2D* texture = cache && !texFile.empty() ? cache->addImage(texFile) : nullptr;
        for (size_t i = 0; i < quota; ++i) {
            Sprite3D* sprite = Sprite3D::create(modelFile);
            // Every slot reads the same file: one that fails the first time fails them all, and
            // is tried (and reported) once.
            if (!sprite && models.empty())
                break;
            if (!sprite)
                continue;
            if (texture)
                sprite->setTexture(texture);
            sprite->setBlendFunc(system->getBlendFunc());
            sprite->setCullFaceEnabled(false);
            models.push_back(sprite);
        }
        if (models.empty()) {
            // Hidden until the next start, so that a missing model is not looked for every frame.
            visible = false;
            return;
        }
        Vec3 corners[8];
        models.front()->getAABB().getCorners(corners);
        Vec3 low = corners[0], high = corners[0];
        for (const Vec3& corner : corners) {
            low = Vec3(std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z));
            high = Vec3(std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z));
        }
        modelSize = high - low;
    }

    Quaternion systemRotation;
    transform.getRotation(&systemRotation);
    const unsigned short cameraMask = system->getCameraMask();
    size_t i = 0;
    for (Particle3D* record : system->getParticlePool().activeList()) {
        if (i >= models.size())
            break;
        auto* particle = static_cast<PUParticle3D*>(record);
        const Quaternion rotation = systemRotation * particle->orientation;
        Mat4 world;
        Mat4::createRotation(rotation, &world);
        world.scale(axisScale(particle->width, modelSize.x), axisScale(particle->height, modelSize.y),
                    axisScale(particle->depth, modelSize.z));
        world.m[12] = particle->position.x;
        world.m[13] = particle->position.y;
        world.m[14] = particle->position.z;
        Sprite3D* sprite = models[i++];
        if (sprite->getCameraMask() != cameraMask)
            sprite->setCameraMask(cameraMask, true);
        const Vec4 colour = clampedColour(particle->color);
        sprite->setColor(Color3B(toByte(colour.x), toByte(colour.y), toByte(colour.z)));
        sprite->setOpacity(toByte(colour.w));
        sprite->visit(renderer, world, kParentFlags);
    }
}

} // namespace engine
