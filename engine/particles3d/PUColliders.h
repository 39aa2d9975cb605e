// Affectors that keep particles on one side of a shape (an infinite plane, an axis-aligned box, a
// sphere) and make them bounce off it or flow along it, flagging each hit for the observers; and
// the inter-particle collider, which only carries its settings. Each with its translator.
#pragma once

#include "particles3d/PUAffectorKinds.h"
#include "scene/AABB.h"

namespace engine {

// Tests particles against a shape once per update and changes the direction, position and spin of
// those that hit. The base class turns the time step into a velocity scale before the particles
// are visited; a shape then checks where each particle is and where its next step would take it. A
// particle already on the wrong side is stepped back first, and one about to cross is answered
// where it stands. The answer depends on the collision type, and the hit is then flagged on the
// particle. The translators fill in the settings from script properties.
class PUBaseCollider : public PUAffector {
public:
    // The box collider handles both kinds; the plane and the sphere act on points only and ignore
    // particles under the box setting.
    enum IntersectionType : int32_t { INTERSECTION_POINT = 0, INTERSECTION_BOX = 1 };
    // With COLLISION_NONE a hit is still flagged and still changes the spin, but the heading stays
    // as it was.
    enum CollisionType : int32_t { COLLISION_NONE = 0, COLLISION_BOUNCE = 1, COLLISION_FLOW = 2 };

    void preUpdateAffector(float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    void setFriction(float value) { friction = value; }
    void setBouncyness(float value) { bouncyness = value; }
    void setIntersectionType(IntersectionType value) { intersectionType = value; }
    void setCollisionType(CollisionType value) { collisionType = value; }

    static void populateAlignedBox(AABB& box, const Vec3& centre, float width, float height, float depth);
    void calculateRotationSpeedAfterCollision(PUParticle3D* particle);

    // The share of spin lost in a hit, from 0 for none to 1 for all; the box collider's flow uses
    // it too.
    float friction = 0.0f;
    // Multiplies the speed after a bounce: 1 keeps it and 0.5 halves it.
    float bouncyness = 1.0f;
    IntersectionType intersectionType = INTERSECTION_POINT;
    CollisionType collisionType = COLLISION_BOUNCE;
    // Distance covered per unit of direction in the current update; stale until preUpdateAffector
    // has run.
    float velocityScale = 1.0f;

protected:
    Vec3 predictedPositionOf(const PUParticle3D* particle) const;
    void stepBack(PUParticle3D* particle) const;
};

// A plane as a normal and an offset, so that a distance costs one dot product.
struct PUPlane {
    void redefine(const Vec3& n, const Vec3& p)
    {
        normal = n;
        // Makes the distance zero at p. With the normal (0, 1, 0) and p at y = 5 the offset is -5,
        // so a point at y = 7 lies at 2.
        d = -n.dot(p);
    }
    // Positive on the side the normal points to. It is a true length only for a unit normal, but
    // the sign holds for any length other than zero.
    float getDistance(const Vec3& q) const { return normal.dot(q) + d; }

    Vec3 normal;
    float d = 0.0f;
};

// Keeps particles on the side its normal points to.
class PUPlaneCollider : public PUBaseCollider {
public:
    static PUPlaneCollider* create();
    void notifyRescaled(const Vec3& scale) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUPlaneCollider* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setNormal(const Vec3& value);
    void calculateDirectionAfterCollision(PUParticle3D* particle, float deltaTime);

    Vec3 normal;
    Vec3 predictedPosition;
    // Derived from the normal and the affector's position; change the normal through setNormal so
    // that the two agree.
    PUPlane plane;
};

// Axis-aligned: the sizes follow the affector's scale, and no rotation is applied.
class PUBoxCollider : public PUBaseCollider {
public:
    static PUBoxCollider* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUBoxCollider* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setWidth(float value) { width = value; }
    void setHeight(float value) { height = value; }
    void setDepth(float value) { depth = value; }
    void setInnerCollision(bool value) { innerCollision = value; }
    void calculateDirectionAfterCollision(PUParticle3D* particle);
    bool isSmallestValue(float value, const Vec3& position) const;

    float width = 100.0f;
    float height = 100.0f;
    float depth = 100.0f;
    // World edges of the scaled box, refreshed in preUpdateAffector and meaningless before it.
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    AABB box;
    // Scratch for the particle being tested, overwritten by the next one.
    Vec3 predictedPosition;
    // False keeps particles out of the box, true keeps them in.
    bool innerCollision = false;

private:
    void answer(PUParticle3D* particle);
};

// Needs only the distance from its centre, and so holds no derived shape between updates.
class PUSphereCollider : public PUBaseCollider {
public:
    static PUSphereCollider* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUSphereCollider* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRadius(float value) { radius = value; }
    void setInnerCollision(bool value) { innerCollision = value; }
    // The vector runs from the centre to the particle and is taken by value because a bounce
    // normalises it in place.
    void calculateDirectionAfterCollision(PUParticle3D* particle, Vec3 distance, float distanceLength);

    float radius = 100.0f;
    Vec3 predictedPosition;
    bool innerCollision = false;

private:
    float scaledRadius() const;
};

// Its per-particle update is empty, so it moves no particle and flags no hit; its settings can be
// set by script and are copied to clones.
class PUParticle3DInterParticleCollider : public PUBaseCollider {
public:
    enum InterParticleCollisionResponse : int32_t {
        RESPONSE_AVERAGE_VELOCITY = 0,
        RESPONSE_ANGLE_BASED_VELOCITY = 1,
    };

    static PUParticle3DInterParticleCollider* create();
    void prepare() override {}
    void unPrepare() override {}
    void updatePUAffector(PUParticle3D*, float) override {}
    PUParticle3DInterParticleCollider* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setAdjustment(float value) { adjustment = value; }
    void setInterParticleCollisionResponse(InterParticleCollisionResponse value)
    {
        interParticleCollisionResponse = value;
    }

    float adjustment = 1.0f;
    InterParticleCollisionResponse interParticleCollisionResponse = RESPONSE_AVERAGE_VELOCITY;
};

// Reads the settings the shapes have in common; the plane, box and sphere translators fall back on
// it for names they do not know.
class PUBaseColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    // Colliders take no nested objects, so each one is refused.
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUPlaneColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUBoxColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUSphereColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUInterParticleColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

} // namespace engine
