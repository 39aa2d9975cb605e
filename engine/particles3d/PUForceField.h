// The force field affector: particles inside a box of world space centred on the affector are
// pushed by the gradient of a multi-octave noise over that box, and the box may swing back and
// forth along a movement vector. The field, its calculation and the noise are classes of their own.
#pragma once

#include <cstdint>
#include <memory>

#include "particles3d/PUAffectorKinds.h"

namespace engine {

// Octaves one noise sums; each doubles the frequency, so past this they only cost time.
constexpr uint16_t kMaxForceFieldOctaves = 16;

// Only the real-time value leads to a new calculation in createForceFieldCalculationFactory; the
// matrix value keeps the one already held.
enum ForceFieldType : int32_t { FORCEFIELD_REALTIME = 0, FORCEFIELD_MATRIX = 1 };

// Lattice noise summed over octaves. initialise has to run before noise, because it fills the
// permutation table; afterwards the const methods only read.
class PUNoise3D {
public:
    virtual ~PUNoise3D() = default;

    void initialise(uint16_t octaves, double frequency, double amplitude, double persistence);
    double noise(double x, double y, double z) const;
    // One octave of the improved lattice noise, made non-negative.
    double noise3(double x, double y, double z) const;

    // 256 values stored twice. The highest index noise3 forms is 255 + 255 + 1 = 511, exactly the
    // last element.
    int32_t p[512] = {};
    uint16_t octaves = 2;
    double frequency = 1.0;
    double amplitude = 1.0;
    // Weight of each octave relative to the one before; at 1 they all count the same.
    double persistence = 1.0;
};

// Base for the ways of working out a force. A subclass supplies generate, which takes in the
// settings, and determineForce, which uses them. The setters here change one setting and call
// generate with the rest.
class PUForceFieldCalculationFactory {
public:
    virtual ~PUForceFieldCalculationFactory() = default;
    virtual void generate(unsigned forceFieldSize, uint16_t octaves, double frequency, double amplitude,
                          double persistence, const Vec3& worldSize) = 0;
    // `force` is left as the caller set it for a position outside the field.
    virtual void determineForce(const Vec3& position, Vec3& force, float delta) = 0;
    virtual uint16_t getOctaves() const { return octaves; }
    virtual void setOctaves(uint16_t value);
    virtual double getFrequency() const { return frequency; }
    virtual void setFrequency(double value);
    virtual double getAmplitude() const { return amplitude; }
    virtual void setAmplitude(double value);
    virtual double getPersistence() const { return persistence; }
    virtual void setPersistence(double value);
    // The base keeps no size, so its setters hand 1 to generate unless a subclass overrides this.
    virtual unsigned getForceFieldSize() const { return 1; }
    virtual void setForceFieldSize(unsigned value);
    virtual Vec3 getWorldSize() const { return worldSize; }
    virtual void setWorldSize(const Vec3& value);

    PUNoise3D noise3D;
    uint16_t octaves = 2;
    double frequency = 1.0;
    double amplitude = 1.0;
    double persistence = 1.0;
    // Reciprocal of the world size on each axis, written by generate; it has to be kept in step
    // with worldSize.
    Vec3 mapScale;
    Vec3 worldSize{500, 500, 500};
    // Last position mapped, also when it turned out to lie outside the box.
    Vec3 mappedPosition;
};

// Trades time for memory: every position inside the box costs six noise sums, which with 2 octaves
// is 12 calls to noise3, and with 16 octaves 96.
class PURealTimeForceFieldCalculationFactory : public PUForceFieldCalculationFactory {
public:
    void generate(unsigned forceFieldSize, uint16_t octaves, double frequency, double amplitude,
                  double persistence, const Vec3& worldSize) override;
    void determineForce(const Vec3& position, Vec3& force, float delta) override;
};

// Places a calculation in the world and owns it. Callers work in world positions; this class
// subtracts the base before asking the calculation. Until initialise has created one, setters only
// store and the force is zero.
class PUForceField {
public:
    PUForceField() = default;
    PUForceField(const PUForceField&) = delete;
    PUForceField& operator=(const PUForceField&) = delete;
    virtual ~PUForceField();

    virtual void initialise(ForceFieldType type, const Vec3& position, unsigned forceFieldSize,
                            uint16_t octaves, double frequency, double amplitude, double persistence,
                            const Vec3& worldSize);
    // Sets up the calculation without moving the box.
    virtual void initialise(ForceFieldType type, unsigned forceFieldSize, uint16_t octaves, double frequency,
                            double amplitude, double persistence, const Vec3& worldSize);
    virtual uint16_t getOctaves() const { return octaves; }
    virtual void setOctaves(uint16_t value);
    virtual double getFrequency() const { return frequency; }
    virtual void setFrequency(double value);
    virtual double getAmplitude() const { return amplitude; }
    virtual void setAmplitude(double value);
    virtual double getPersistence() const { return persistence; }
    virtual void setPersistence(double value);
    virtual unsigned getForceFieldSize() const { return forceFieldSize; }
    virtual void setForceFieldSize(unsigned value);
    virtual Vec3 getWorldSize() const { return worldSize; }
    virtual void setWorldSize(const Vec3& value);

    PUForceFieldCalculationFactory* createForceFieldCalculationFactory(ForceFieldType type);
    const Vec3& getForceFieldPositionBase() const { return forceFieldPositionBase; }
    void setForceFieldPositionBase(const Vec3& value) { forceFieldPositionBase = value; }
    void determineForce(const Vec3& position, Vec3& force, float delta);
    void setForceFieldType(ForceFieldType type);

    uint16_t octaves = 2;
    double frequency = 1.0;
    double amplitude = 1.0;
    double persistence = 1.0;
    Vec3 worldSize{500, 500, 500};
    unsigned forceFieldSize = 64;
    // May be null, so each use is checked first.
    std::unique_ptr<PUForceFieldCalculationFactory> forceFieldCalculationFactory;
    // Low corner of the box in world space, not its centre.
    Vec3 forceFieldPositionBase;
    ForceFieldType forceFieldType = FORCEFIELD_REALTIME;
};

// Collects settings, builds the field from them in prepare, moves the box in preUpdateAffector and
// pushes particles in updatePUAffector. The settings are held here as well as in the field,
// because prepare passes them all on again.
class PUForceFieldAffector : public PUAffector {
public:
    static PUForceFieldAffector* create();

    void notifyStart() override;
    void prepare() override;
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUForceFieldAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;

    void setForceFieldType(ForceFieldType value);
    // Needs no forwarding, since delta is passed along with each force request.
    void setDelta(float value) { delta = value; }
    void setScaleForce(float value) { scaleForce = value; }
    // More than the cap is held at the cap, with one line.
    void setOctaves(uint16_t value);
    void setFrequency(double value);
    void setAmplitude(double value);
    void setPersistence(double value);
    void setForceFieldSize(unsigned value);
    void setWorldSize(const Vec3& value);
    void setIgnoreNegativeX(bool value) { ignoreNegativeX = value; }
    void setIgnoreNegativeY(bool value) { ignoreNegativeY = value; }
    void setIgnoreNegativeZ(bool value) { ignoreNegativeZ = value; }
    void setMovement(const Vec3& value);
    void setMovementFrequency(float value);
    void setSuppressGeneration(bool value) { suppressGeneration = value; }

    PUForceField forceField;
    ForceFieldType forceFieldType = FORCEFIELD_REALTIME;
    // Sampling step as a fraction of the box, so 1 reaches a full box width to either side.
    float delta = 1.0f;
    // Scratch value overwritten for each particle; it carries nothing from one to the next.
    Vec3 force;
    float scaleForce = 400.0f;
    uint16_t octaves = 2;
    double frequency = 1.0;
    double amplitude = 1.0;
    // Above 1, so each further octave weighs more than the last: 1, 3, 9 and so on.
    double persistence = 3.0;
    unsigned forceFieldSize = 64;
    Vec3 worldSize{500, 500, 500};
    bool ignoreNegativeX = false;
    bool ignoreNegativeY = false;
    bool ignoreNegativeZ = false;
    // Furthest displacement from the base; the box reaches it on both sides.
    Vec3 movement{500, 0, 0};
    bool movementSet = false;
    // Duration of one full swing, despite being called a frequency.
    float movementFrequency = 5.0f;
    // Time within the current swing, wrapped at movementFrequency and reset by notifyStart.
    float movementFrequencyCount = 0.0f;
    Vec3 displacement;
    // Resting place of the box's low corner, taken from the field in prepare.
    Vec3 basePosition;
    // While true, setters store their value without touching the field.
    bool suppressGeneration = false;
};

class PUForceFieldAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    // The affector's settings are all plain properties, so nested objects are declined.
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

} // namespace engine
