// The colliders: the shared prediction and bounce maths, the plane, box and sphere colliders and
// the inter-particle collider, each with its translator.
#include "particles3d/PUColliders.h"

#include <cmath>

#include "particles3d/PUDynamicAttribute.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// ---- [base collider] ----------------------------------------------------------------------------

void PUBaseCollider::preUpdateAffector(float deltaTime)
{
    // The factor set here turns a direction into the distance covered in this update, and
    // predictedPositionOf and stepBack both use it, so it has to be set before particles are
    // tested. With a delta of 0.02 and a velocity scale of 3 it is 0.06, which puts a particle
    // heading (10, 0, 0) 0.6 further along x. Without a system the scale counts as 1.
    PUParticleSystem3D* system = getParticleSystem();
    velocityScale = deltaTime * (system ? system->getParticleSystemScaleVelocity() : 1.0f);
}

// The sizes are full extents, so half of each goes to either side of the centre: a width of 4
// around x = 10 spans 8 to 12.
void PUBaseCollider::populateAlignedBox(AABB& box, const Vec3& centre, float width, float height, float depth)
{
    const Vec3 half(width * 0.5f, height * 0.5f, depth * 0.5f);
    box.set(centre - half, centre + half);
}

void PUBaseCollider::calculateRotationSpeedAfterCollision(PUParticle3D* particle)
{
    if (particle->particleType != PUParticle3D::VISUAL)
        return;
    float s = friction - 1;
    if (puUnitRandom() > 0.5f)
        s = -s;
    // Both speeds take the same factor, so one hit either reverses both or neither.
    particle->rotationSpeed *= s;
    particle->zRotationSpeed *= s;
}

// Straight-line travel over one update; the particle itself is not moved.
Vec3 PUBaseCollider::predictedPositionOf(const PUParticle3D* particle) const
{
    return particle->position + particle->direction * velocityScale;
}

// The exact opposite of the step in predictedPositionOf. It has to run before the direction is
// changed by the answer to the hit, or it would back out along the new heading instead of the one
// the particle came in on.
void PUBaseCollider::stepBack(PUParticle3D* particle) const
{
    particle->position -= particle->direction * velocityScale;
}

// The velocity scale is left out because preUpdateAffector works it out anew. The target must be a
// collider, since the cast is unchecked.
void PUBaseCollider::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* collider = static_cast<PUBaseCollider*>(affector);
    collider->friction = friction;
    collider->bouncyness = bouncyness;
    collider->intersectionType = intersectionType;
    collider->collisionType = collisionType;
}

// ---- [plane] ------------------------------------------------------------------------------------

PUPlaneCollider* PUPlaneCollider::create()
{
    return createAutoreleased<PUPlaneCollider>();
}

PUPlaneCollider* PUPlaneCollider::clone()
{
    return puCloneOf(this);
}

// The plane caches an offset made from the normal and the position, so assigning the field alone
// would leave the tests running against the old plane.
void PUPlaneCollider::setNormal(const Vec3& value)
{
    normal = value;
    plane.redefine(normal, getDerivedPosition());
}

// The scale passed in is not needed: the rebuild reads the derived position again and keeps the
// normal.
void PUPlaneCollider::notifyRescaled(const Vec3&)
{
    plane.redefine(normal, getDerivedPosition());
}

// A particle on or behind the plane is first pulled back one step, while one still in front is
// answered only if its next step would reach the plane. With the normal (0, 1, 0) through the
// origin and a velocity scale of 0.1, a particle at y = 1 heading (0, -20, 0) is predicted at y =
// -1, so it is turned before it crosses.
void PUPlaneCollider::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    predictedPosition = predictedPositionOf(particle);
    // Only the point test is done for a plane; with the box setting particles pass without a hit.
    if (intersectionType != INTERSECTION_POINT)
        return;
    if (plane.getDistance(particle->position) <= 0) {
        stepBack(particle);
    } else if (!(plane.getDistance(predictedPosition) <= 0)) {
        return;
    }
    // Reached from both cases above. The spin and the event flag follow for each collision type,
    // even one that leaves the direction alone.
    calculateDirectionAfterCollision(particle, deltaTime);
    calculateRotationSpeedAfterCollision(particle);
    particle->addEventFlags(PUParticle3D::EVENT_COLLIDED);
}

void PUPlaneCollider::calculateDirectionAfterCollision(PUParticle3D* particle, float deltaTime)
{
    // Taken before the heading is normalised, so that the bounce can give the speed back.
    const float speed = particle->direction.length();
    switch (collisionType) {
    case COLLISION_BOUNCE: {
        Vec3 d = particle->direction;
        d.normalize();
        // Mirrors the heading in the plane: the part along the normal is reversed and the rest
        // kept. This takes a normal of unit length; the heading (0.6, -0.8, 0) against (0, 1, 0)
        // becomes (0.6, 0.8, 0).
        d = d - normal * (2 * normal.dot(d));
        particle->direction = d * (speed * bouncyness);
        break;
    }
    case COLLISION_FLOW:
        // Flow moves the particle off along the normal by the distance its speed covers and leaves
        // its direction as it was: a speed of 10 over 0.1 lifts it by 1.
        particle->position += normal * (speed * deltaTime);
        break;
    default:
        break;
    }
}

void PUPlaneCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    // Through the setter, so that the target's plane is rebuilt at the target's own position.
    static_cast<PUPlaneCollider*>(affector)->setNormal(normal);
}

// ---- [box] --------------------------------------------------------------------------------------

PUBoxCollider* PUBoxCollider::create()
{
    return createAutoreleased<PUBoxCollider>();
}

PUBoxCollider* PUBoxCollider::clone()
{
    return puCloneOf(this);
}

void PUBoxCollider::preUpdateAffector(float deltaTime)
{
    // The base call sets the velocity scale that the prediction needs, so it must stay in this
    // override.
    PUBaseCollider::preUpdateAffector(deltaTime);
    const Vec3 p = getDerivedPosition();
    const float w = affectorScale.x * width;
    const float h = affectorScale.y * height;
    const float d = affectorScale.z * depth;
    populateAlignedBox(box, p, w, h, d);
    // The same bounds as the aligned box, kept as single edges for finding the nearest face. Both
    // forms must come from the same position and sizes, or a hit could be found on one box and
    // answered on another.
    xmin = p.x - w / 2;
    xmax = p.x + w / 2;
    ymin = p.y - h / 2;
    ymax = p.y + h / 2;
    zmin = p.z - d / 2;
    zmax = p.z + d / 2;
}

// Chooses the face from the particle's current position, so any step back has to be done before
// this call.
void PUBoxCollider::answer(PUParticle3D* particle)
{
    calculateDirectionAfterCollision(particle);
    calculateRotationSpeedAfterCollision(particle);
    particle->addEventFlags(PUParticle3D::EVENT_COLLIDED);
}

void PUBoxCollider::updatePUAffector(PUParticle3D* particle, float)
{
    predictedPosition = predictedPositionOf(particle);
    // Whether the particle counts as inside the box at its current position and at the predicted
    // one.
    bool now = false;
    bool next = false;
    if (intersectionType == INTERSECTION_POINT) {
        now = box.containPoint(particle->position);
        next = box.containPoint(predictedPosition);
    } else if (intersectionType == INTERSECTION_BOX) {
        // Here any overlap counts as inside, so with an inner collision the particle is answered
        // only once its own box no longer overlaps the collider's.
        AABB own;
        populateAlignedBox(own, particle->position, particle->width, particle->height, particle->depth);
        now = own.intersects(box);
        populateAlignedBox(own, predictedPosition, particle->width, particle->height, particle->depth);
        next = own.intersects(box);
    } else {
        return;
    }
    // Being inside is wrong for an outer collision and being outside is wrong for an inner one, so
    // one comparison serves both. With the box from -50 to 50 and no inner collision, a particle
    // at x = 52 predicted at x = 48 takes the second branch: it is still on its proper side and
    // only its direction changes.
    if (now != innerCollision) {
        stepBack(particle);
        answer(particle);
    } else if (next != innerCollision) {
        answer(particle);
    }
}

// Compares one face distance with all six. Distances are signed, so outside the box the face that
// was passed gives a negative value and wins: at x = 52 with xmax = 50 it is -2. Equal distances
// all pass.
bool PUBoxCollider::isSmallestValue(float value, const Vec3& q) const
{
    return value <= q.x - xmin && value <= xmax - q.x && value <= q.y - ymin && value <= ymax - q.y &&
           value <= q.z - zmin && value <= zmax - q.z;
}

void PUBoxCollider::calculateDirectionAfterCollision(PUParticle3D* particle)
{
    const Vec3& q = particle->position;
    Vec3& dir = particle->direction;
    // Points into the particle's own direction, so writing through it changes the particle. It
    // stays null if no distance compares as smallest, as with a NaN position.
    float* component = nullptr;
    // The axis of the nearest face is the one to turn. In a box from -50 to 50 a particle at (49,
    // 10, 0) is 1 from the x face, so a bounce makes (5, 2, 0) into (-5, 2, 0) before the
    // bouncyness. On a tie x goes before y and y before z, so a hit on an exact corner turns one
    // axis only.
    if (isSmallestValue(q.x - xmin, q) || isSmallestValue(xmax - q.x, q))
        component = &dir.x;
    else if (isSmallestValue(q.y - ymin, q) || isSmallestValue(ymax - q.y, q))
        component = &dir.y;
    else if (isSmallestValue(q.z - zmin, q) || isSmallestValue(zmax - q.z, q))
        component = &dir.z;
    switch (collisionType) {
    case COLLISION_BOUNCE:
        if (component)
            *component = -*component;
        dir *= bouncyness;
        break;
    case COLLISION_FLOW:
        if (component)
            *component = 0;
        dir = -(dir * friction);
        break;
    default:
        break;
    }
}

// The box and its edges are not copied, as preUpdateAffector derives them from the sizes before
// each use.
void PUBoxCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    auto* box = static_cast<PUBoxCollider*>(affector);
    box->width = width;
    box->height = height;
    box->depth = depth;
    box->innerCollision = innerCollision;
}

// ---- [sphere] -----------------------------------------------------------------------------------

PUSphereCollider* PUSphereCollider::create()
{
    return createAutoreleased<PUSphereCollider>();
}

PUSphereCollider* PUSphereCollider::clone()
{
    return puCloneOf(this);
}

void PUSphereCollider::preUpdateAffector(float deltaTime)
{
    PUBaseCollider::preUpdateAffector(deltaTime);
    // Called for its effect on derivedPosition, which the tests below read directly; the returned
    // value is not needed.
    getDerivedPosition();
}

// A sphere stays a sphere under uneven scaling, so the radius takes the mean of the three axes.
// The scales 1, 2 and 3 with a radius of 100 give 199.98, as 0.3333 falls just short of a third.
float PUSphereCollider::scaledRadius() const
{
    return radius * ((affectorScale.x + affectorScale.y + affectorScale.z) * 0.3333f);
}

void PUSphereCollider::updatePUAffector(PUParticle3D* particle, float)
{
    predictedPosition = predictedPositionOf(particle);
    if (intersectionType != INTERSECTION_POINT)
        return;
    const float r = scaledRadius();
    Vec3 v = particle->position - derivedPosition;
    float length = v.length();
    // True when the particle is on the wrong side: within the radius for an outer collision,
    // beyond it for an inner one. A distance equal to the radius counts as inside. With a radius
    // of 10 and an inner collision, a particle at 12 is stepped back, while one at 9 goes on to
    // the test of its predicted position.
    if ((length > r) == innerCollision) {
        stepBack(particle);
    } else {
        v = predictedPosition - derivedPosition;
        length = v.length();
        if ((length > r) != innerCollision)
            return;
    }
    // The vector and its length belong to the position that failed the test, which after a step
    // back is where the particle was before it.
    calculateDirectionAfterCollision(particle, v, length);
    calculateRotationSpeedAfterCollision(particle);
    particle->addEventFlags(PUParticle3D::EVENT_COLLIDED);
}

void PUSphereCollider::calculateDirectionAfterCollision(PUParticle3D* particle, Vec3 distance,
                                                        float distanceLength)
{
    switch (collisionType) {
    case COLLISION_BOUNCE: {
        // At the centre there is no normal to reflect in (it stays zero): the heading is kept.
        const float speed = particle->direction.length();
        Vec3 d = particle->direction;
        d.normalize();
        distance.normalize();
        // The normal enters twice, so its sign cancels out and the same line reflects from the
        // inside and from the outside.
        d = d - distance * (2 * d.dot(distance));
        particle->direction = d * (speed * bouncyness);
        break;
    }
    // Only the position changes: the particle is set on the surface along its line from the centre
    // and keeps its direction. At (0, 0, 5) from the centre with a radius of 10 the factor is 2,
    // which puts it at (0, 0, 10).
    case COLLISION_FLOW:
        // A particle at the centre has no way out of its own: it is put on the sphere above it.
        if (distanceLength > 0)
            particle->position = derivedPosition + distance * (scaledRadius() / distanceLength);
        else
            particle->position = derivedPosition + Vec3(0, scaledRadius(), 0);
        break;
    default:
        break;
    }
}

void PUSphereCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    auto* sphere = static_cast<PUSphereCollider*>(affector);
    sphere->radius = radius;
    sphere->innerCollision = innerCollision;
}

// ---- [inter-particle] ---------------------------------------------------------------------------

PUParticle3DInterParticleCollider* PUParticle3DInterParticleCollider::create()
{
    return createAutoreleased<PUParticle3DInterParticleCollider>();
}

PUParticle3DInterParticleCollider* PUParticle3DInterParticleCollider::clone()
{
    return puCloneOf(this);
}

void PUParticle3DInterParticleCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    auto* collider = static_cast<PUParticle3DInterParticleCollider*>(affector);
    collider->adjustment = adjustment;
    collider->interParticleCollisionResponse = interParticleCollisionResponse;
}

// ---- [translators] ------------------------------------------------------------------------------

bool PUBaseColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* collider = affectorOf<PUBaseCollider>(node);
    // False tells the caller that the property was not taken. That covers a node without a value,
    // a target of another kind, an unknown name and a value that cannot be read; in each case the
    // collider keeps its settings.
    if (!property || !collider)
        return false;
    float value = 0;
    std::string word;
    if (isNamed(property, "friction", "collision_friction")) {
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        collider->setFriction(value);
        return true;
    }
    if (isNamed(property, "bouncyness", "collision_bouncyness")) {
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        collider->setBouncyness(value);
        return true;
    }
    if (isNamed(property, "intersection", "collision_intersection")) {
        if (!readWordProperty(this, compiler, property, &word))
            return false;
        if (word == "point")
            collider->setIntersectionType(PUBaseCollider::INTERSECTION_POINT);
        else if (word == "box")
            collider->setIntersectionType(PUBaseCollider::INTERSECTION_BOX);
        else
            return false;
        return true;
    }
    if (property->name == "collision_type") {
        if (!readWordProperty(this, compiler, property, &word))
            return false;
        // There is no word for COLLISION_NONE, so a script can select only these two, and any
        // other word is refused.
        if (word == "bounce")
            collider->setCollisionType(PUBaseCollider::COLLISION_BOUNCE);
        else if (word == "flow")
            collider->setCollisionType(PUBaseCollider::COLLISION_FLOW);
        else
            return false;
        return true;
    }
    return false;
}

bool PUPlaneColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* plane = affectorOf<PUPlaneCollider>(node);
    if (!property || !plane)
        return false;
    if (isNamed(property, "normal", "plane_collider_normal")) {
        Vec3 value;
        if (!readVec3Property(this, compiler, property, &value))
            return false;
        plane->setNormal(value);
        return true;
    }
    // Names that are not the plane's own go to the base translator, which handles the settings
    // shared by the colliders. It has no state to carry over, so a temporary one will do.
    PUBaseColliderTranslator base;
    return base.translateChildProperty(compiler, node);
}

bool PUBoxColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* box = affectorOf<PUBoxCollider>(node);
    if (!property || !box)
        return false;
    float value = 0;
    // Each row ties a property's short and long names to its setter, so the three sizes share one
    // reading path. A further size needs only a new row.
    static const struct {
        const char* shortName;
        const char* longName;
        void (PUBoxCollider::*setter)(float);
    } kSizes[] = {
        {"box_width", "box_collider_width", &PUBoxCollider::setWidth},
        {"box_height", "box_collider_height", &PUBoxCollider::setHeight},
        {"box_depth", "box_collider_depth", &PUBoxCollider::setDepth},
    };
    for (const auto& size : kSizes) {
        if (isNamed(property, size.shortName, size.longName)) {
            if (!readRealProperty(this, compiler, property, &value))
                return false;
            (box->*size.setter)(value);
            return true;
        }
    }
    // This name has a single spelling, the same one the sphere translator takes.
    if (property->name == "inner_collision") {
        bool flag = false;
        if (!readBoolProperty(this, compiler, property, &flag))
            return false;
        box->setInnerCollision(flag);
        return true;
    }
    // Reached only when no box property matched; a box property with a bad value has already
    // returned false above.
    PUBaseColliderTranslator base;
    return base.translateChildProperty(compiler, node);
}

bool PUSphereColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* sphere = affectorOf<PUSphereCollider>(node);
    if (!property || !sphere)
        return false;
    if (isNamed(property, "radius", "sphere_collider_radius")) {
        float value = 0;
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        sphere->setRadius(value);
        return true;
    }
    if (property->name == "inner_collision") {
        bool flag = false;
        if (!readBoolProperty(this, compiler, property, &flag))
            return false;
        sphere->setInnerCollision(flag);
        return true;
    }
    // Friction, bouncyness, intersection and collision type are read by the shared translator.
    PUBaseColliderTranslator base;
    return base.translateChildProperty(compiler, node);
}

bool PUInterParticleColliderTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                               PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* collider = affectorOf<PUParticle3DInterParticleCollider>(node);
    if (!property || !collider)
        return false;
    if (isNamed(property, "adjustment", "ip_adjustment")) {
        float value = 0;
        if (!readRealProperty(this, compiler, property, &value))
            return false;
        collider->setAdjustment(value);
        return true;
    }
    // Each word picks one response; an unknown one returns false and leaves the present response
    // in place.
    if (isNamed(property, "collision_response", "ip_collision_response")) {
        std::string word;
        if (!readWordProperty(this, compiler, property, &word))
            return false;
        if (word == "average_velocity")
            collider->setInterParticleCollisionResponse(
                PUParticle3DInterParticleCollider::RESPONSE_AVERAGE_VELOCITY);
        else if (word == "angle_based_velocity")
            collider->setInterParticleCollisionResponse(
                PUParticle3DInterParticleCollider::RESPONSE_ANGLE_BASED_VELOCITY);
        else
            return false;
        return true;
    }
    // Unlike the other shapes' translators, this one does not hand unmatched names to the base
    // translator, so friction and the like are not taken here.
    return false;
}

} // namespace engine
