// Affectors that change where particles are or where they head: aligning each particle to the
// one before it, steering to the flock's centre, following the particle before, following a path,
// wandering about a line and random jolts; collision avoidance and velocity matching carry their
// radius only. Each with the translator of its keywords.
#pragma once

#include <limits>

#include "particles3d/PUAffectorKinds.h"
#include "particles3d/PUDynamicAttribute.h"

namespace engine {

// Gives each affector kind the same shape: a static create, a clone with copyAttributesTo, and
// overrides of the update hooks it needs. Settings and working values sit side by side in public
// members of one affector object, so what one particle's call leaves there is seen by the next.
// Two kinds override the per-particle step with an empty body. The translators at the end each
// read one kind's properties and accept no nested objects.
class PUAlignAffector : public PUAffector {
public:
    static PUAlignAffector* create();
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUAlignAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setResize(bool value) { resize = value; }

    bool resize = false;
    // A plain pointer, not a RefPtr, so this member doesn't keep the particle alive. It is null
    // until something assigns it.
    PUParticle3D* previousParticle = nullptr;
};

class PUCollisionAvoidanceAffector : public PUAffector {
public:
    static PUCollisionAvoidanceAffector* create();
    void updatePUAffector(PUParticle3D*, float) override {}
    PUCollisionAvoidanceAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRadius(float value) { radius = value; }

    float radius = 100.0f;
};

class PUFlockCenteringAffector : public PUAffector {
public:
    static PUFlockCenteringAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUFlockCenteringAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;

    // One set of totals per affector, not per particle: the values carry over from call to call,
    // and from one update to the next, until code resets them.
    Vec3 sum;
    Vec3 average;
    // Starts at zero, so a division by it has to wait until something has been counted: 0/0 in
    // floats gives NaN, which spreads to every vector computed from it.
    float count = 0.0f;
};

class PUVelocityMatchingAffector : public PUAffector {
public:
    static PUVelocityMatchingAffector* create();
    void updatePUAffector(PUParticle3D*, float) override {}
    PUVelocityMatchingAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRadius(float value) { radius = value; }

    float radius = 100.0f;
};

class PUParticleFollower : public PUAffector {
public:
    static PUParticleFollower* create();
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUParticleFollower* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    // The two distance setters store what they get without comparing them, so keeping the minimum
    // below the maximum is up to the caller.
    void setMinDistance(float value) { minDistance = value; }
    void setMaxDistance(float value) { maxDistance = value; }

    float minDistance = 10.0f;
    // Just under the largest finite float, so by default no ordinary distance exceeds it. Its
    // square overflows to infinity, which still compares greater than any finite squared distance.
    float maxDistance = 3.40282e38f;
    // Held by value, so unlike the pointer in PUAlignAffector it stays readable whatever becomes
    // of the particle it came from.
    Vec3 previousPosition;
    // Starts false, while the member of the same name in PULineAffector starts true, so the two
    // can't be read alike.
    bool first = false;
};

class PUPathFollower : public PUAffector {
public:
    static PUPathFollower* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUPathFollower* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    // Points past the spline's cap are dropped, with one line.
    void addPoint(const Vec3& point);

    // Points belong in here through addPoint; adding them to the spline directly bypasses the
    // report about the cap.
    PUHermiteSpline spline;

private:
    bool _capReported = false;
};

class PULineAffector : public PUAffector {
public:
    static PULineAffector* create();
    void notifyRescaled(const Vec3& scale) override;
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void postUpdateAffector(float deltaTime) override;
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override;
    PULineAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setMaxDeviation(float value);
    void setEnd(const Vec3& value) { end = value; }
    // Leaves timeSinceLastUpdate alone, unlike the setter of the same name in PURandomiser.
    void setTimeStep(float value) { timeStep = value; }
    void setDrift(float value);

    float maxDeviation = 1.0f;
    // Separate from maxDeviation so that a new scale can be applied to the unscaled value. Scaling
    // in place would compound: from 1, two notices of scale 2 would give 4 instead of 2.
    float scaledMaxDeviation = 1.0f;
    Vec3 end;
    float timeSinceLastUpdate = 0.0f;
    float timeStep = 0.1f;
    float drift = 0.0f;
    // Complement of drift, matching it in the defaults (0 and 1). Change drift through setDrift,
    // since writing the field alone breaks the pair: a drift of 0.25 belongs with 0.75 here.
    float oneMinusDrift = 1.0f;
    bool update = true;
    bool first = true;
};

class PURandomiser : public PUAffector {
public:
    static PURandomiser* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void postUpdateAffector(float deltaTime) override;
    PURandomiser* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setMaxDeviationX(float value) { maxDeviationX = value; }
    void setMaxDeviationY(float value) { maxDeviationY = value; }
    void setMaxDeviationZ(float value) { maxDeviationZ = value; }
    void setTimeStep(float value)
    {
        timeStep = value;
        // Sets the elapsed time to a full step, so a value of 0.5 means half a second already
        // counts as passed before the first update adds its own. Calling this again midway
        // discards the time gathered so far.
        timeSinceLastUpdate = value;
    }
    void setRandomDirection(bool value) { randomDirection = value; }

    // The three axes are independent, and each stays at zero deviation until its setter is called.
    float maxDeviationX = 0.0f;
    float maxDeviationY = 0.0f;
    float maxDeviationZ = 0.0f;
    float timeSinceLastUpdate = 0.0f;
    float timeStep = 0.0f;
    bool randomDirection = true;
    bool update = true;
};

class PUAlignAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUCollisionAvoidanceAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

// This kind has no keywords of its own: both methods return false, so no property or nested object
// is claimed here.
class PUFlockCenteringAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler*, PUAbstractNode*) override { return false; }
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUVelocityMatchingAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUParticleFollowerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUPathFollowerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PULineAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

// A time step read from a script has to go through setTimeStep, because assigning the field alone
// would leave the elapsed time unprimed.
class PURandomiserTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

} // namespace engine
