// The particle record of the script-driven system: a drawn particle, or the carrier of an emitted
// copy of a technique or an emitter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "particles3d/ParticleSystem3D.h"

namespace engine {

class PUBehaviour;
class PUEmitter;

struct PUParticle3D : public Particle3D {
    enum ParticleType { VISUAL = 0, TECHNIQUE = 1, EMITTER = 2, AFFECTOR = 3, SYSTEM = 4 };
    // Each flag is a bit of its own, so that one particle can carry several at once in eventFlags.
    enum EventFlag : uint32_t { EVENT_EXPIRED = 1, EVENT_EMITTED = 2, EVENT_COLLIDED = 4 };

    PUParticle3D();
    PUParticle3D(const PUParticle3D&) = delete;
    PUParticle3D& operator=(const PUParticle3D&) = delete;
    ~PUParticle3D() override;

    // Appends a clone of each template, so particles do not share behaviour objects; a clone that
    // comes back null is skipped. A second call adds to the list instead of replacing it.
    void copyBehaviours(const std::vector<RefPtr<PUBehaviour>>& templates);
    // Called for every particle by the scaling affectors, hence inline.
    void setOwnDimensions(float newWidth, float newHeight, float newDepth)
    {
        ownDimensions = true;
        // Zero means "keep this dimension": (2, 0, 5) changes the width and depth and leaves the
        // height.
        if (newWidth != 0)
            width = newWidth;
        if (newHeight != 0)
            height = newHeight;
        if (newDepth != 0)
            depth = newDepth;
        calculateBoundingSphereRadius();
    }
    // Half the largest dimension: 2, 6 and 4 give 3. Code that writes a dimension directly must
    // call this afterwards, or the radius stays stale.
    void calculateBoundingSphereRadius() { radius = 0.5f * std::max({width, height, depth}); }
    // Updates timeFraction before running the behaviours, so they see this frame's value.
    void process(float deltaTime);
    // The emission speed scaled by how far the direction's length has changed: speed 10, emitted
    // length 2 and present length 3 give 15.
    float calculateVelocity() const;

    // The technique or emitter copy this particle carries.
    RefPtr<Ref> emittedObject;
    PUEmitter* parentEmitter = nullptr;
    void* visualData = nullptr;
    ParticleType particleType = VISUAL;
    Vec3 emissionPosition;
    Vec3 latestPosition;
    Vec3 direction;
    Vec3 emissionDirection;
    float emissionDirectionLength = 0.0f;
    float emissionVelocity = 0.0f;
    // Divisor in calculateVelocity; 0 means no division.
    float emissionScaledDirectionLength = 0.0f;
    Vec3 rotationAxis{0, 0, 1};
    Vec4 emissionColor{1, 1, 1, 1};
    float zRotationSpeed = 0.0f;
    Quaternion emissionOrientation;
    float rotationSpeed = 0.0f;
    float radius = 0.87f;
    std::vector<RefPtr<PUBehaviour>> behaviours;
    bool ownDimensions = false;
    uint32_t eventFlags = 0;
    bool frozen = false;
    float timeToLive = 10.0f;
    float totalTimeToLive = 10.0f;
    float timeFraction = 0.0f;
    float mass = 1.0f;
    float textureAnimationTimeStep = 0.1f;
    float textureAnimationElapsed = 0.0f;
    uint16_t textureFrame = 0;
    bool textureFrameAscending = true;
    float zRotation = 0.0f;

    bool hasEventFlags(uint32_t flags) const { return (eventFlags & flags) != 0; }
    void addEventFlags(uint32_t flags) { eventFlags |= flags; }
};

} // namespace engine
