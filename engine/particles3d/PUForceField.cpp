// The force field affector: the noise, the field and its calculation, the moving box, and its
// translator.
#include "particles3d/PUForceField.h"

#include <algorithm>
#include <cmath>

#include "foundation/base/Log.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

namespace {

// The published permutation of the improved lattice noise.
const uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

// Blend weight 6t^5 - 15t^4 + 10t^3 for a fraction from 0 to 1. Its slope and curvature are zero
// at both ends, so neighbouring cells join without a crease. Halfway, fade(0.5) = 0.125 * (0.5 *
// (3 - 15) + 10) = 0.5.
double fade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// The weight comes first: lerp(0.25, 2, 6) = 2 + 0.25 * 4 = 3. All three are doubles, so arguments
// in the wrong order still compile.
double lerp(double k, double a, double b)
{
    return a + k * (b - a);
}

// Dot product of the offset (x, y, z) with a gradient picked by the low four bits of the hash. The
// bits choose two of the three axes, then bit 0 negates the first and bit 1 the second. Hash 21
// gives h = 5, so s = x, t = z and the result is z - x.
double grad(int hash, double x, double y, double z)
{
    const int h = hash & 15;
    const double s = h < 8 ? x : y;
    const double t = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -s : s) + ((h & 2) ? -t : t);
}

// The lattice cell of a coordinate, 0..255, also for values past what an int holds.
int latticeCell(double floored)
{
    // fmod brings the value within -256..256 before the cast, which would be undefined for a
    // double too large for the integer. The mask then wraps negatives: 300 gives 44, and -1 gives
    // 255.
    return static_cast<int>(static_cast<int64_t>(std::fmod(floored, 256.0)) & 255);
}

} // namespace

// ---- [noise] ------------------------------------------------------------------------------------

void PUNoise3D::initialise(uint16_t newOctaves, double newFrequency, double newAmplitude,
                           double newPersistence)
{
    // The cap is applied here too, so a count that did not pass through the affector's setter is
    // still held to it.
    octaves = std::min(newOctaves, kMaxForceFieldOctaves);
    frequency = newFrequency;
    amplitude = newAmplitude;
    persistence = newPersistence;
    // The table is stored twice in a row, so noise3 can add a cell number or 1 to an entry and
    // index again without wrapping.
    for (int i = 0; i < 256; ++i)
        p[i] = p[i + 256] = kPermutation[i];
}

// Sums the octaves, doubling the frequency and multiplying the weight by the persistence each
// time. With 2 octaves, frequency 1, amplitude 1 and persistence 3 the result is noise3(p) + 3 *
// noise3(2p). The sum is not normalised, so more octaves or a higher persistence mean a stronger
// force. Zero octaves give 0.
double PUNoise3D::noise(double x, double y, double z) const
{
    double sum = 0;
    double f = frequency;
    double a = amplitude;
    for (uint16_t i = 0; i < octaves; ++i) {
        sum += a * noise3(f * x, f * y, f * z);
        f *= 2;
        a *= persistence;
    }
    return sum;
}

double PUNoise3D::noise3(double x, double y, double z) const
{
    // Nothing finite comes of a coordinate that is not.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0;
    // The floors pick the cell and the remainders the place inside it, so the cell has to be found
    // before the subtraction. Rounding down, not towards zero, keeps remainders from going
    // negative: -0.25 lies in cell 255 with remainder 0.75.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int X = latticeCell(fx), Y = latticeCell(fy), Z = latticeCell(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    // Only the blend weights are smoothed; the gradients below need the plain remainders.
    const double u = fade(x), v = fade(y), w = fade(z);
    // Hashes the cell's corners one axis at a time: A and B are the two x sides, and AA, AB, BA
    // and BB add the y side and the z cell. The + 1 forms reach the far corners.
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    // Blends the eight corner gradients along x, then y, then z. Each corner gets the offset
    // measured from itself, hence the - 1 on the axes where it is the far one.
    const double value =
        lerp(w,
             lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                  lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
             lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                  lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
    // Folding the sign puts creases where the raw noise crosses zero. On a lattice point the
    // offsets and weights are all 0, so the result is 0.
    return std::fabs(value);
}

// ---- [calculation factories] --------------------------------------------------------------------

void PUForceFieldCalculationFactory::setOctaves(uint16_t value)
{
    octaves = value;
    // Each setter stores its value and runs generate again with all the current settings, so
    // changing several one by one costs one generate call apiece.
    generate(getForceFieldSize(), octaves, frequency, amplitude, persistence, worldSize);
}

void PUForceFieldCalculationFactory::setFrequency(double value)
{
    frequency = value;
    generate(getForceFieldSize(), octaves, frequency, amplitude, persistence, worldSize);
}

void PUForceFieldCalculationFactory::setAmplitude(double value)
{
    amplitude = value;
    generate(getForceFieldSize(), octaves, frequency, amplitude, persistence, worldSize);
}

void PUForceFieldCalculationFactory::setPersistence(double value)
{
    persistence = value;
    generate(getForceFieldSize(), octaves, frequency, amplitude, persistence, worldSize);
}

// Zero is ignored. Any other size goes to generate without being stored here.
void PUForceFieldCalculationFactory::setForceFieldSize(unsigned value)
{
    if (value != 0)
        generate(value, octaves, frequency, amplitude, persistence, worldSize);
}

void PUForceFieldCalculationFactory::setWorldSize(const Vec3& value)
{
    // A zero size has no usable reciprocal, so the previous world size stays in force.
    if (value == Vec3())
        return;
    worldSize = value;
    generate(getForceFieldSize(), octaves, frequency, amplitude, persistence, worldSize);
}

// The size parameter is unnamed because this calculation keeps no grid; the noise is evaluated at
// the moment a force is asked for.
void PURealTimeForceFieldCalculationFactory::generate(unsigned, uint16_t newOctaves, double newFrequency,
                                                      double newAmplitude, double newPersistence,
                                                      const Vec3& newWorldSize)
{
    octaves = newOctaves;
    frequency = newFrequency;
    amplitude = newAmplitude;
    persistence = newPersistence;
    // The inherited setters pass this very member by reference, so the assignment may be to
    // itself, which changes nothing.
    worldSize = newWorldSize;
    noise3D.initialise(octaves, frequency, amplitude, persistence);
    // Dividing by the size in advance turns mapping into one multiplication per axis. For a zero
    // size the earlier scale is kept.
    if (worldSize != Vec3())
        mapScale = Vec3(1 / worldSize.x, 1 / worldSize.y, 1 / worldSize.z);
}

// Estimates the gradient of the noise by sampling it on both sides of the position along each
// axis. The position is relative to the low corner of the box, not to the world.
void PURealTimeForceFieldCalculationFactory::determineForce(const Vec3& position, Vec3& force, float delta)
{
    // Maps the box to 0..1 on each axis: with a width of 500, a relative x of 125 becomes 0.25.
    const Vec3 m(position.x * mapScale.x, position.y * mapScale.y, position.z * mapScale.z);
    mappedPosition = m;
    // Written as "inside" so that a NaN, which compares false, counts as outside.
    auto inside = [](float v) { return v >= 0 && v <= 1; };
    if (!inside(m.x) || !inside(m.y) || !inside(m.z))
        return;
    // The step is added after mapping, so delta is a fraction of the box and not a world distance:
    // 0.01 in a box 500 wide samples 5 units to either side. Samples may fall outside 0..1, which
    // the noise accepts.
    const double x = m.x, y = m.y, z = m.z;
    const double xp = m.x + delta, xm = m.x - delta;
    const double yp = m.y + delta, ym = m.y - delta;
    const double zp = m.z + delta, zm = m.z - delta;
    // The difference is not divided by 2 * delta, so the step influences the strength as well as
    // the smoothness, and a delta of 0 gives no force. A positive component points towards the
    // larger noise value.
    force.x = static_cast<float>(noise3D.noise(xp, y, z) - noise3D.noise(xm, y, z));
    force.y = static_cast<float>(noise3D.noise(x, yp, z) - noise3D.noise(x, ym, z));
    force.z = static_cast<float>(noise3D.noise(x, y, zp) - noise3D.noise(x, y, zm));
}

// ---- [field] ------------------------------------------------------------------------------------

PUForceField::~PUForceField() = default;

void PUForceField::initialise(ForceFieldType type, const Vec3& position, unsigned size, uint16_t newOctaves,
                              double newFrequency, double newAmplitude, double newPersistence,
                              const Vec3& newWorldSize)
{
    // The position plays no part in the calculation itself; it only places the box, which is done
    // next.
    initialise(type, size, newOctaves, newFrequency, newAmplitude, newPersistence, newWorldSize);
    // Half the size is taken off because the stored base is the low corner. An affector at 0 with
    // a width of 500 has its base at -250, so a particle at 0 has a relative position of 250 and
    // maps to 0.5.
    forceFieldPositionBase = position - newWorldSize * 0.5f;
}

void PUForceField::initialise(ForceFieldType type, unsigned size, uint16_t newOctaves, double newFrequency,
                              double newAmplitude, double newPersistence, const Vec3& newWorldSize)
{
    // There may be no factory to set up, in which case nothing is generated and determineForce
    // yields zero.
    if (PUForceFieldCalculationFactory* factory = createForceFieldCalculationFactory(type))
        factory->generate(size, newOctaves, newFrequency, newAmplitude, newPersistence, newWorldSize);
}

// Records the type and returns the calculation in use, which the field goes on owning. The pointer
// is invalid once a later call replaces the calculation, and it can be null.
PUForceFieldCalculationFactory* PUForceField::createForceFieldCalculationFactory(ForceFieldType type)
{
    forceFieldType = type;
    // This type creates nothing: whatever calculation is already held stays in use, or null if
    // there is none.
    if (type == FORCEFIELD_MATRIX)
        return forceFieldCalculationFactory.get();
    // The nothrow form returns null when memory runs out, so the check below can fall back on the
    // present calculation.
    std::unique_ptr<PUForceFieldCalculationFactory> factory(new (std::nothrow)
                                                                PURealTimeForceFieldCalculationFactory());
    if (!factory)
        return forceFieldCalculationFactory.get();
    // The old calculation is destroyed here, after its replacement exists.
    forceFieldCalculationFactory = std::move(factory);
    return forceFieldCalculationFactory.get();
}

void PUForceField::determineForce(const Vec3& position, Vec3& force, float delta)
{
    // Cleared first because the calculation leaves the vector alone for positions outside the box.
    // The affector passes the same vector for each particle, so without this an outside particle
    // would get the force of the one before it.
    force = Vec3();
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->determineForce(position - forceFieldPositionBase, force, delta);
}

void PUForceField::setForceFieldType(ForceFieldType type)
{
    forceFieldType = type;
    // Uses the overload without a position, so the box stays where it is.
    if (forceFieldCalculationFactory)
        initialise(type, forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
}

void PUForceField::setOctaves(uint16_t value)
{
    // Like the setters after it, this keeps the value in the field even when there is no
    // calculation yet, and passes it on when there is one.
    octaves = value;
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->setOctaves(value);
}

void PUForceField::setFrequency(double value)
{
    frequency = value;
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->setFrequency(value);
}

void PUForceField::setAmplitude(double value)
{
    amplitude = value;
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->setAmplitude(value);
}

void PUForceField::setPersistence(double value)
{
    persistence = value;
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->setPersistence(value);
}

void PUForceField::setForceFieldSize(unsigned value)
{
    forceFieldSize = value;
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->setForceFieldSize(value);
}

void PUForceField::setWorldSize(const Vec3& value)
{
    worldSize = value;
    if (forceFieldCalculationFactory)
        forceFieldCalculationFactory->setWorldSize(value);
}

// ---- [affector] ---------------------------------------------------------------------------------

PUForceFieldAffector* PUForceFieldAffector::create()
{
    return createAutoreleased<PUForceFieldAffector>();
}

PUForceFieldAffector* PUForceFieldAffector::clone()
{
    return puCloneOf(this);
}

// Restarts the swing at phase 0, where the sine is 0 and the box returns to its base at the next
// moving update.
void PUForceFieldAffector::notifyStart()
{
    movementFrequencyCount = 0;
}

// Builds the field from the settings gathered so far and centres the box on the affector. The
// position is read only here, so the box does not follow an affector that moves afterwards.
void PUForceFieldAffector::prepare()
{
    forceField.initialise(forceFieldType, getDerivedPosition(), forceFieldSize, octaves, frequency, amplitude,
                          persistence, worldSize);
    // Remembered as the middle of the swing; each displacement is added to this and not to the
    // last position, so errors do not pile up.
    basePosition = forceField.getForceFieldPositionBase();
}

// Moves the box along a sine. With movement (500, 0, 0) and a movementFrequency of 5, a count of
// 1.25 gives a quarter turn and +500, 2.5 gives about 0, and 3.75 gives -500.
void PUForceFieldAffector::preUpdateAffector(float deltaTime)
{
    // A step longer than the whole period is skipped, leaving count and box as they were. This
    // also guarantees that the single subtraction below is enough to wrap the count.
    if (!movementSet || movementFrequency < deltaTime)
        return;
    float count = movementFrequencyCount + deltaTime;
    if (count > movementFrequency)
        count -= movementFrequency;
    movementFrequencyCount = count;
    // movementFrequency is the divisor, so it acts as the length of one swing in the units of
    // deltaTime: a larger value moves the box more slowly.
    const double phase =
        static_cast<double>(count) * 6.283185307179586 / static_cast<double>(movementFrequency);
    displacement = movement * static_cast<float>(std::sin(phase));
    forceField.setForceFieldPositionBase(basePosition + displacement);
}

// Adds the field's force at the particle's position to its direction, scaled by time. A force.x of
// 0.1 with a step of 0.02 and a scale of 400 adds 0.1 * 8 = 0.8. Particles outside the box get a
// zero force.
void PUForceFieldAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    forceField.determineForce(particle->position, force, delta);
    // A set flag drops its component whatever its sign.
    if (ignoreNegativeX)
        force.x = 0;
    if (ignoreNegativeY)
        force.y = 0;
    if (ignoreNegativeZ)
        force.z = 0;
    particle->direction += force * (deltaTime * scaleForce);
}

void PUForceFieldAffector::setForceFieldType(ForceFieldType value)
{
    // The value is always kept here for prepare. It goes to the live field only while generation
    // is not suppressed, as in the setters below.
    forceFieldType = value;
    if (!suppressGeneration)
        forceField.setForceFieldType(value);
}

void PUForceFieldAffector::setOctaves(uint16_t value)
{
    // Clamped before it is stored, so prepare, the live field and copies all see the capped count.
    // A request for 20 becomes 16.
    if (value > kMaxForceFieldOctaves) {
        log("PUForceFieldAffector: %u octaves asked for, %u used", static_cast<unsigned>(value),
            static_cast<unsigned>(kMaxForceFieldOctaves));
        value = kMaxForceFieldOctaves;
    }
    octaves = value;
    if (!suppressGeneration)
        forceField.setOctaves(value);
}

void PUForceFieldAffector::setFrequency(double value)
{
    frequency = value;
    if (!suppressGeneration)
        forceField.setFrequency(value);
}

void PUForceFieldAffector::setAmplitude(double value)
{
    amplitude = value;
    if (!suppressGeneration)
        forceField.setAmplitude(value);
}

void PUForceFieldAffector::setPersistence(double value)
{
    persistence = value;
    if (!suppressGeneration)
        forceField.setPersistence(value);
}

void PUForceFieldAffector::setForceFieldSize(unsigned value)
{
    forceFieldSize = value;
    if (!suppressGeneration)
        forceField.setForceFieldSize(value);
}

void PUForceFieldAffector::setWorldSize(const Vec3& value)
{
    worldSize = value;
    if (!suppressGeneration)
        forceField.setWorldSize(value);
}

void PUForceFieldAffector::setMovement(const Vec3& value)
{
    movement = value;
    // Both movement setters write movementSet, so the later call decides. A zero vector switches
    // the swing off.
    movementSet = value != Vec3();
}

void PUForceFieldAffector::setMovementFrequency(float value)
{
    movementFrequency = value;
    // A positive value alone is enough to start the swing, which then runs along the current
    // movement vector, (500, 0, 0) by default.
    movementSet = value > 0;
}

// Copies settings only. The built field, the base position, the displacement and the swing count
// stay behind, so the target needs its own prepare before it exerts a force.
void PUForceFieldAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    // The cast is unchecked: the caller must pass a PUForceFieldAffector. Members are then written
    // directly, so no setter triggers a generation in the target.
    auto* field = static_cast<PUForceFieldAffector*>(affector);
    field->forceFieldType = forceFieldType;
    field->delta = delta;
    field->scaleForce = scaleForce;
    field->octaves = octaves;
    field->frequency = frequency;
    field->amplitude = amplitude;
    field->persistence = persistence;
    field->forceFieldSize = forceFieldSize;
    field->worldSize = worldSize;
    field->ignoreNegativeX = ignoreNegativeX;
    field->ignoreNegativeY = ignoreNegativeY;
    field->ignoreNegativeZ = ignoreNegativeZ;
    field->movementSet = movementSet;
    field->movementFrequency = movementFrequency;
    field->movement = movement;
}

// ---- [translator] -------------------------------------------------------------------------------

bool PUForceFieldAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUPropertyAbstractNode* property = puValuedProperty(node);
    auto* field = affectorOf<PUForceFieldAffector>(node);
    // Has to come before the guard object below, whose constructor dereferences the affector.
    if (!property || !field)
        return false;
    const std::string& name = property->name;
    float real = 0;
    unsigned whole = 0;
    bool flag = false;
    Vec3 vector;
    std::string word;
    // Every setting is stored only: the field is built once, with all of them, at preparation.
    struct Suppressed {
        explicit Suppressed(PUForceFieldAffector* affector) : target(affector)
        {
            target->setSuppressGeneration(true);
        }
        // Runs on every way out of the function, including the early returns after a failed read,
        // so suppression cannot outlast one property.
        ~Suppressed() { target->setSuppressGeneration(false); }
        PUForceFieldAffector* target;
    } suppressed(field);

    if (name == "forcefield_type") {
        if (!readWordProperty(this, compiler, property, &word))
            return false;
        if (word == "realtime")
            field->setForceFieldType(FORCEFIELD_REALTIME);
        else if (word == "matrix")
            field->setForceFieldType(FORCEFIELD_MATRIX);
        else
            return false;
        return true;
    }
    // Goes through small functions because the setters differ in parameter type, some taking float
    // and others double, and one member pointer type could not hold them both.
    static const struct {
        const char* keyword;
        void (*apply)(PUForceFieldAffector*, float);
    } kReals[] = {
        {"delta", [](PUForceFieldAffector* a, float v) { a->setDelta(v); }},
        {"force", [](PUForceFieldAffector* a, float v) { a->setScaleForce(v); }},
        {"frequency", [](PUForceFieldAffector* a, float v) { a->setFrequency(v); }},
        {"amplitude", [](PUForceFieldAffector* a, float v) { a->setAmplitude(v); }},
        {"persistence", [](PUForceFieldAffector* a, float v) { a->setPersistence(v); }},
        {"movement_frequency", [](PUForceFieldAffector* a, float v) { a->setMovementFrequency(v); }},
    };
    for (const auto& entry : kReals) {
        if (name == entry.keyword) {
            // A failed read returns before the setter is called, so the affector keeps its former
            // value.
            if (!readRealProperty(this, compiler, property, &real))
                return false;
            entry.apply(field, real);
            return true;
        }
    }
    if (name == "octaves") {
        if (!readUIntProperty(this, compiler, property, &whole))
            return false;
        // Held to what the setter takes before it is narrowed, so that 65538 is not 2.
        field->setOctaves(static_cast<uint16_t>(std::min<unsigned>(whole, 0xffffu)));
        return true;
    }
    if (name == "forcefield_size") {
        if (!readUIntProperty(this, compiler, property, &whole))
            return false;
        field->setForceFieldSize(whole);
        return true;
    }
    if (name == "worldsize" || name == "movement") {
        if (!readVec3Property(this, compiler, property, &vector))
            return false;
        if (name == "worldsize")
            field->setWorldSize(vector);
        else
            field->setMovement(vector);
        return true;
    }
    // These setters share one signature, so plain member pointers suffice here.
    static const struct {
        const char* keyword;
        void (PUForceFieldAffector::*setter)(bool);
    } kFlags[] = {
        {"ignore_negative_x", &PUForceFieldAffector::setIgnoreNegativeX},
        {"ignore_negative_y", &PUForceFieldAffector::setIgnoreNegativeY},
        {"ignore_negative_z", &PUForceFieldAffector::setIgnoreNegativeZ},
    };
    for (const auto& entry : kFlags) {
        if (name == entry.keyword) {
            if (!readBoolProperty(this, compiler, property, &flag))
                return false;
            (field->*entry.setter)(flag);
            return true;
        }
    }
    // An unknown keyword is reported to the caller as not handled.
    return false;
}

} // namespace engine
