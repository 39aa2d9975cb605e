// The shape emitters (box, circle, line, point, position, sphere surface) with the translators of
// their keywords.
#include "particles3d/PUShapeEmitters.h"

#include <cmath>

#include "foundation/base/RandomHelper.h"
#include "foundation/math/Mat4.h"
#include "particles3d/PUKindTable.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

namespace {

// An emitter that belongs to no system gets a default Quaternion, the value rotationBetween also
// returns for no turn, so positions can be computed before it is attached.
Quaternion techniqueOrientation(PUEmitter* emitter)
{
    PUParticleSystem3D* technique = emitter->getParticleSystem();
    return technique ? technique->getDerivedOrientation() : Quaternion();
}

// Stretches a unit draw so that it is centred on zero: 0.25 becomes -0.5 and 0.75 becomes 0.5.
// Multiplied by a half extent it covers both sides of the centre.
float signedUnit()
{
    return 2.0f * puUnitRandom() - 1.0f;
}

// Shared by the emitters whose autoDirection takes the direction from their shape. With a
// deviation angle of zero the shape's direction is used unchanged and the up vector plays no part.
// The emission direction records the result after deviation.
void shapeDirection(PUEmitter* emitter, PUParticle3D* particle, const Vec3& shapeDirection)
{
    const float angle = emitter->computeDeviationAngle();
    particle->direction =
        angle != 0 ? deviateDirection(shapeDirection, angle, emitter->upVector) : shapeDirection;
    particle->emissionDirection = particle->direction;
}

} // namespace

// ---- [box] --------------------------------------------------------------------------------------

CCPUBoxEmitter* CCPUBoxEmitter::create()
{
    return createAutoreleased<CCPUBoxEmitter>();
}

CCPUBoxEmitter* CCPUBoxEmitter::clone()
{
    return puCloneOf(this);
}

// The half extent is kept beside the full one because initParticlePosition scales a draw between
// -1 and 1 by it: a width of 10 gives x from -5 to 5 before scaling. Changing width without this
// setter would leave halfWidth stale.
void CCPUBoxEmitter::setWidth(float value)
{
    width = value;
    halfWidth = value * 0.5f;
}

void CCPUBoxEmitter::setHeight(float value)
{
    height = value;
    halfHeight = value * 0.5f;
}

void CCPUBoxEmitter::setDepth(float value)
{
    depth = value;
    halfDepth = value * 0.5f;
}

void CCPUBoxEmitter::initParticlePosition(PUParticle3D* particle)
{
    const Quaternion turn = techniqueOrientation(this);
    const Vec3 d = getDerivedPosition();
    const float x = signedUnit() * halfWidth * emitterScale.x;
    const float y = signedUnit() * halfHeight * emitterScale.y;
    const float z = signedUnit() * halfDepth * emitterScale.z;
    // The offset is scaled before it is turned, so the scale acts along the box's own axes
    // whatever the orientation of the technique.
    particle->position = d + rotateByQuaternion(turn, Vec3(x, y, z));
    particle->emissionPosition = particle->position;
}

void CCPUBoxEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    // The cast is unchecked, so the target must really be a box emitter. The setters are used so
    // that the target's half extents follow the copied sizes.
    auto* box = static_cast<CCPUBoxEmitter*>(emitter);
    box->setWidth(width);
    box->setHeight(height);
    box->setDepth(depth);
}

// ---- [circle] -----------------------------------------------------------------------------------

Quaternion rotationBetween(const Vec3& from, const Vec3& to, const Vec3& fallbackAxis)
{
    // The cosine of the angle decides the case: no turn, a half turn, or the general formula.
    // Lengths are divided out first, so the inputs need not be unit vectors.
    const Vec3 a = from.getNormalized();
    const Vec3 b = to.getNormalized();
    const float dot = a.dot(b);
    if (dot >= 1.0f)
        return Quaternion();
    // For opposite vectors the cross product vanishes and s goes to zero, so the formula below
    // would divide by zero or lose the axis. A half turn about the fallback axis replaces it,
    // which is right only if that axis is perpendicular to the from vector.
    if (dot < 1e-6f - 1.0f) {
        Quaternion half;
        Quaternion::createFromAxisAngle(fallbackAxis, 3.14159265358979f, &half);
        return half;
    }
    // s is twice the cosine of half the angle, so the cross product divided by s has the length of
    // the half angle's sine, and s / 2 is its cosine. From (0, 1, 0) to (1, 0, 0) the dot product
    // is 0, s is about 1.414, and the result has z = -0.707 and w = 0.707.
    const float s = std::sqrt((1 + dot) * 2);
    Vec3 c;
    Vec3::cross(a, b, &c);
    Quaternion q(c.x / s, c.y / s, c.z / s, s * 0.5f);
    q.normalize();
    return q;
}

PUCircleEmitter* PUCircleEmitter::create()
{
    return createAutoreleased<PUCircleEmitter>();
}

PUCircleEmitter* PUCircleEmitter::clone()
{
    return puCloneOf(this);
}

// The circle is laid out in the xz plane, whose normal is the y axis, so orientation is the turn
// from y to the given normal. (0, -1, 0) takes the fallback and turns half way round x. Normal and
// orientation must change together.
void PUCircleEmitter::setNormal(const Vec3& value)
{
    orientation = rotationBetween(Vec3(0, 1, 0), value, Vec3(1, 0, 0));
    normal = value;
}

// Rewinds the stepped walk. The step is added before a particle is placed, so the first one after
// a start lies at startCircleAngle + step.
void PUCircleEmitter::notifyStart()
{
    circleAngle = startCircleAngle;
}

void PUCircleEmitter::initParticlePosition(PUParticle3D* particle)
{
    float angle;
    if (random) {
        auto& engine = RandomHelper::getEngine();
        const double e1 = static_cast<double>(engine());
        const double e2 = static_cast<double>(engine());
        // Two draws are joined as low and high parts, the high one weighted by 2 to the 32nd, and
        // then scaled by 2 to the minus 64th, so 32-bit draws give a fraction of a turn.
        // circleAngle is not touched in this mode.
        angle = static_cast<float>((e1 + e2 * 4294967296.0) * 5.421010862427522e-20 * 6.283185307179586);
    } else {
        angle = circleAngle + step;
        // At most one full turn is taken off, which is enough for steps of up to one turn: from
        // 6.25 with a step of 0.1 the angle becomes 6.35 and wraps to about 0.067. It keeps the
        // stored angle from growing as particles are emitted.
        if (static_cast<double>(angle) > 6.283185307179586)
            angle = static_cast<float>(angle - 6.283185307179586);
        circleAngle = angle;
    }
    // The point on the unit circle is kept in fields because initParticleDirection uses it again.
    // The position therefore has to be initialised before the direction for each particle.
    circleX = std::cos(angle);
    circleZ = std::sin(angle);
    Quaternion turn;
    // Quaternion products depend on the order of their factors, so the technique's orientation and
    // the circle's own cannot be swapped here.
    Quaternion::multiply(techniqueOrientation(this), orientation, &turn);
    const Vec3 d = getDerivedPosition();
    particle->position = d + rotateByQuaternion(turn, Vec3(radius * circleX * emitterScale.x, 0,
                                                           radius * circleZ * emitterScale.z));
    particle->emissionPosition = particle->position;
}

void PUCircleEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    // Cosine and sine already give a unit vector, so the outward direction does not depend on the
    // radius or the scale.
    shapeDirection(this, particle, rotateByQuaternion(orientation, Vec3(circleX, 0, circleZ)));
}

void PUCircleEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* circle = static_cast<PUCircleEmitter*>(emitter);
    circle->radius = radius;
    circle->circleAngle = circleAngle;
    circle->startCircleAngle = startCircleAngle;
    circle->step = step;
    circle->random = random;
    circle->normal = normal;
    // The orientation is copied along with the normal, which spares the target from deriving it
    // again. circleX and circleZ are left out because each call of initParticlePosition sets them.
    circle->orientation = orientation;
}

// ---- [line] -------------------------------------------------------------------------------------

PULineEmitter* PULineEmitter::create()
{
    return createAutoreleased<PULineEmitter>();
}

PULineEmitter* PULineEmitter::clone()
{
    return puCloneOf(this);
}

// Both the raw end point and its scaled form are kept: notifyRescaled needs the raw one to work
// from, while particles are placed with the scaled one.
void PULineEmitter::setEnd(const Vec3& value)
{
    end = value;
    scaledEnd = Vec3(value.x * emitterScale.x, value.y * emitterScale.y, value.z * emitterScale.z);
    length = value.length();
}

void PULineEmitter::setMaxDeviation(float value)
{
    maxDeviation = value;
    // A single distance is scaled by the length of the scale vector, not by one of its axes. A
    // scale of (1, 1, 1) has length 1.732, so a deviation of 10 is stored as about 17.3.
    scaledMaxDeviation = value * emitterScale.length();
}

void PULineEmitter::setMinIncrement(float value)
{
    minIncrement = value;
    scaledMinIncrement = value * emitterScale.length();
}

void PULineEmitter::setMaxIncrement(float value)
{
    maxIncrement = value;
    scaledMaxIncrement = value * emitterScale.length();
}

void PULineEmitter::notifyRescaled(const Vec3& scale)
{
    PUEmitter::notifyRescaled(scale);
    const float k = scale.length();
    // Scaled values are derived from the raw ones again rather than from their previous scaled
    // values, so repeated rescaling does not accumulate.
    scaledEnd = Vec3(end.x * scale.x, end.y * scale.y, end.z * scale.z);
    scaledMaxDeviation = maxDeviation * k;
    scaledMinIncrement = minIncrement * k;
    // This holds the span above the minimum, since initParticlePosition adds a random share of it
    // to scaledMinIncrement. With a minimum of 2, a maximum of 5 and k = 1.732, the steps run from
    // 3.46 to 8.66.
    scaledMaxIncrement = (maxIncrement - minIncrement) * k;
    scaledLength = scaledEnd.length();
}

// Puts the walk back at the emitter. Without resetting incrementsLeft, an emitter that had walked
// its whole line would request nothing after a restart.
void PULineEmitter::notifyStart()
{
    PUEmitter::notifyStart();
    increment = 0;
    incrementsLeft = true;
    first = true;
}

unsigned short PULineEmitter::calculateRequestedParticles(float deltaTime)
{
    const unsigned short requested = PUEmitter::calculateRequestedParticles(deltaTime);
    // The limit applies just when the line is walked in increments. Once the end has been reached
    // no more particles are requested until notifyStart; random placement has no end to reach.
    return scaledMaxIncrement > 0 && !incrementsLeft ? 0 : requested;
}

void PULineEmitter::initParticlePosition(PUParticle3D* particle)
{
    // The cross product of the line with a random vector is perpendicular to the line, on a random
    // side. With autoDirection it is needed even for the first particle, because
    // initParticleDirection takes it as the direction; otherwise it serves just the deviation.
    if (autoDirection || (scaledMaxDeviation > 0 && !first)) {
        const float rx = signedUnit();
        const float ry = signedUnit();
        const float rz = signedUnit();
        Vec3::cross(end, Vec3(rx, ry, rz), &perpendicular);
        perpendicular.normalize();
    }
    float fraction = 0;
    if (scaledMaxIncrement > 0) {
        if (!first) {
            // The first particle stays at the emitter, and later ones advance by the minimum plus
            // a random share of the span. With a scaled length of 10 and steps of 4, the third
            // step reaches 12 and clears incrementsLeft, which stops requests from the next
            // calculateRequestedParticles on.
            increment += scaledMinIncrement + puUnitRandom() * scaledMaxIncrement;
            if (increment >= scaledLength)
                incrementsLeft = false;
            // A segment of no length has nowhere to walk: its particles stay at the emitter.
            fraction = scaledLength > 0 ? increment / scaledLength : 0.0f;
        }
    } else {
        // Without increments the particles are spread at random along the segment, in no order.
        fraction = puUnitRandom();
    }
    const Vec3 d = getDerivedPosition();
    if (scaledMaxDeviation > 0 && incrementsLeft) {
        if (first) {
            particle->position = particle->emissionPosition = d;
        } else {
            const Vec3 onLine = d + scaledEnd * fraction;
            particle->position = onLine + perpendicular * (scaledMaxDeviation * puUnitRandom());
            // The emission position stays on the line while the particle itself is moved sideways,
            // so the two differ by the deviation.
            particle->emissionPosition = onLine;
        }
    } else {
        particle->position = particle->emissionPosition = d + scaledEnd * fraction;
    }
    first = false;
}

void PULineEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    // Relies on the perpendicular that initParticlePosition computed for this same particle, so
    // that call has to come first.
    shapeDirection(this, particle, perpendicular);
}

void PULineEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* line = static_cast<PULineEmitter*>(emitter);
    // The setters derive the scaled values from the target's own emitterScale, so they run after
    // the base class has copied its attributes.
    line->setEnd(end);
    line->setMinIncrement(minIncrement);
    line->setMaxIncrement(maxIncrement);
    line->setMaxDeviation(maxDeviation);
}

// ---- [point] ------------------------------------------------------------------------------------

PUPointEmitter* PUPointEmitter::create()
{
    return createAutoreleased<PUPointEmitter>();
}

PUPointEmitter* PUPointEmitter::clone()
{
    return puCloneOf(this);
}

// ---- [position] ---------------------------------------------------------------------------------

PUPositionEmitter* PUPositionEmitter::create()
{
    return createAutoreleased<PUPositionEmitter>();
}

PUPositionEmitter* PUPositionEmitter::clone()
{
    return puCloneOf(this);
}

// Positions beyond kMaxEmitterPositions are dropped without a report. Duplicates are kept, and
// each one is a place of its own.
void PUPositionEmitter::addPosition(const Vec3& value)
{
    if (positionList.size() < kMaxEmitterPositions)
        positionList.push_back(value);
}

void PUPositionEmitter::notifyStart()
{
    PUEmitter::notifyStart();
    index = 0;
}

// In list order each position is used once per start: with five positions, index 3 and four
// particles requested, two are granted. Random mode has no such limit, and an empty list grants
// nothing in either mode.
unsigned short PUPositionEmitter::calculateRequestedParticles(float deltaTime)
{
    if (positionList.empty())
        return 0;
    const unsigned short requested = PUEmitter::calculateRequestedParticles(deltaTime);
    if (randomized)
        return requested;
    if (index >= positionList.size())
        return 0;
    const size_t left = positionList.size() - index;
    // Taking the smaller value before the cast keeps a long list from being cut off: the result is
    // at most requested, which fits the type.
    return static_cast<unsigned short>(left < requested ? left : requested);
}

void PUPositionEmitter::initParticlePosition(PUParticle3D* particle)
{
    // With no positions the particle is left as it came, including its emission position.
    if (positionList.empty())
        return;
    const Vec3 d = getDerivedPosition();
    auto place = [&](const Vec3& p) {
        particle->position = d + Vec3(p.x * emitterScale.x, p.y * emitterScale.y, p.z * emitterScale.z);
    };
    if (randomized) {
        // The unit draw is scaled to the last index and cut to a whole number: with five positions
        // a draw of 0.6 gives 2.4 and so index 2. The clamp below keeps the index inside the list.
        // Random mode does not advance index.
        size_t i = static_cast<size_t>(puUnitRandom() * static_cast<float>(positionList.size() - 1));
        if (i >= positionList.size())
            i = positionList.size() - 1;
        place(positionList[i]);
    } else if (index < positionList.size()) {
        place(positionList[index]);
        // Advancing here is what calculateRequestedParticles counts on when it works out how many
        // positions are left.
        ++index;
    }
    particle->emissionPosition = particle->position;
}

void PUPositionEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* positions = static_cast<PUPositionEmitter*>(emitter);
    positions->randomized = randomized;
    // The index is not copied: it is the progress of one run, and notifyStart sets it to zero.
    positions->positionList = positionList;
}

// ---- [sphere surface] ---------------------------------------------------------------------------

PUSphereSurfaceEmitter* PUSphereSurfaceEmitter::create()
{
    return createAutoreleased<PUSphereSurfaceEmitter>();
}

PUSphereSurfaceEmitter* PUSphereSurfaceEmitter::clone()
{
    return puCloneOf(this);
}

void PUSphereSurfaceEmitter::initParticlePosition(PUParticle3D* particle)
{
    const float x = signedUnit();
    const float y = signedUnit();
    const float z = signedUnit();
    randomVector = Vec3(x, y, z);
    // Normalising puts the random vector on the unit sphere. It is stored in a field so that
    // initParticleDirection can send the particle outward through the same point.
    randomVector.normalize();
    const Quaternion turn = techniqueOrientation(this);
    const Vec3 d = getDerivedPosition();
    const Vec3 onSurface(emitterScale.x * randomVector.x, emitterScale.y * randomVector.y,
                         emitterScale.z * randomVector.z);
    // The scale is applied per axis before the turn, so an uneven scale makes an ellipsoid: radius
    // 3, scale (1, 2, 1) and the vector (0, 1, 0) give a local offset of (0, 6, 0).
    particle->position = d + rotateByQuaternion(turn, onSurface * radius);
    particle->emissionPosition = particle->position;
}

void PUSphereSurfaceEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    // The unscaled unit vector is used, so this direction is radial for the sphere, whatever the
    // scale does to the surface.
    shapeDirection(this, particle, randomVector);
}

void PUSphereSurfaceEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    static_cast<PUSphereSurfaceEmitter*>(emitter)->radius = radius;
}

// ---- [kind translators] -------------------------------------------------------------------------

bool CCPUBoxEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // A false return leaves the property to the caller, which reports it as unexpected. That
    // covers a missing emitter, a property without values and an unknown name alike.
    auto* box = emitterOf<CCPUBoxEmitter>(node);
    PUPropertyAbstractNode* property = puValuedProperty(node);
    if (!box || !property)
        return false;
    // Each setting answers to two spellings, a short one and one with the emitter's prefix. It
    // goes through the setter so that the half extent stays in step.
    if (isNamed(property, "box_width", "box_em_width"))
        return number(compiler, node, [box](float v) { box->setWidth(v); });
    if (isNamed(property, "box_height", "box_em_height"))
        return number(compiler, node, [box](float v) { box->setHeight(v); });
    if (isNamed(property, "box_depth", "box_em_depth"))
        return number(compiler, node, [box](float v) { box->setDepth(v); });
    return false;
}

bool PUCircleEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* circle = emitterOf<PUCircleEmitter>(node);
    PUPropertyAbstractNode* property = puValuedProperty(node);
    if (!circle || !property)
        return false;
    if (isNamed(property, "radius", "circle_em_radius"))
        return number(compiler, node, [circle](float v) { circle->setRadius(v); });
    if (isNamed(property, "step", "circle_em_step"))
        return number(compiler, node, [circle](float v) { circle->setStep(v); });
    if (isNamed(property, "angle", "circle_em_angle"))
        return number(compiler, node, [circle](float v) { circle->setCircleAngle(v); });
    if (isNamed(property, "emit_random", "circle_em_random"))
        return flag(compiler, node, [circle](bool v) { circle->setEmitRandom(v); });
    if (isNamed(property, "normal", "circle_em_normal")) {
        Vec3 value;
        // The vector is read into a local and handed over just when all three numbers are good, so
        // a faulty normal cannot leave the circle with a half-changed orientation. Values after
        // the third are ignored.
        if (!readVec3(property->values.cbegin(), property->values.cend(), &value, 3))
            return false;
        circle->setNormal(value);
        return true;
    }
    return false;
}

bool PULineEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* line = emitterOf<PULineEmitter>(node);
    PUPropertyAbstractNode* property = puValuedProperty(node);
    if (!line || !property)
        return false;
    // The setters keep the scaled copies in step with the raw values, which direct writes to the
    // fields would not do.
    if (isNamed(property, "end", "line_em_end"))
        return vector(compiler, node, [line](const Vec3& v) { line->setEnd(v); });
    if (isNamed(property, "max_increment", "line_em_max_increment"))
        return number(compiler, node, [line](float v) { line->setMaxIncrement(v); });
    if (isNamed(property, "min_increment", "line_em_min_increment"))
        return number(compiler, node, [line](float v) { line->setMinIncrement(v); });
    if (isNamed(property, "max_deviation", "line_em_max_deviation"))
        return number(compiler, node, [line](float v) { line->setMaxDeviation(v); });
    return false;
}

bool PUPositionEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* positions = emitterOf<PUPositionEmitter>(node);
    PUPropertyAbstractNode* property = puValuedProperty(node);
    if (!positions || !property)
        return false;
    // The property may occur several times; each occurrence appends one position, and without
    // random mode script order is the order of emission. It has a single spelling, hence the same
    // name twice.
    if (isNamed(property, "add_position", "add_position"))
        return vector(compiler, node, [positions](const Vec3& v) { positions->addPosition(v); });
    if (isNamed(property, "random_position", "random_position"))
        return flag(compiler, node, [positions](bool v) { positions->setRandomized(v); });
    return false;
}

bool PUSphereSurfaceEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler,
                                                              PUAbstractNode* node)
{
    auto* sphere = emitterOf<PUSphereSurfaceEmitter>(node);
    PUPropertyAbstractNode* property = puValuedProperty(node);
    if (!sphere || !property)
        return false;
    // The radius is the one setting handled here; other names are refused and so reach the caller
    // as not taken.
    if (isNamed(property, "radius", "sphere_surface_em_radius"))
        return number(compiler, node, [sphere](float v) { sphere->setRadius(v); });
    return false;
}

} // namespace engine
