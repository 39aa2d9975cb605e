// PUAffectorManager (the registry of affector kinds) and PUAffectorTranslator ("affector" objects
// and the settings every affector shares).
#include "particles3d/PUAffectorManager.h"

#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// Maps the type word of a script to the translator of that kind and to the function that makes the
// affector, and translates the "affector" objects themselves. PUAffectorManager is a single shared
// object whose table is filled once in its constructor and then only read. PUAffectorTranslator
// gives the shared object helper a description of the affector family together with a callback for
// the common settings. That callback claims the keywords valid for every kind and returns false
// for the others, which leaves them to the kind's own translator.
PUAffectorManager* PUAffectorManager::getInstance()
{
    // The static is built on the first call, and the language makes that construction happen once
    // even when threads race for it.
    static PUAffectorManager instance;
    return &instance;
}

// Each row holds the script word, the address of a translator member of this object and the
// factory. The words are matched as scripts spell them, so renaming one makes existing scripts
// lose that kind. A new kind needs a translator member, a row here and a larger array size in the
// header.
PUAffectorManager::PUAffectorManager()
    : _kinds{
          {"Align", &_alignTranslator, &puMakeKind<PUAffector, PUAlignAffector>},
          // The two abstract bases: their keywords are reachable, no affector is made.
          {"Dummy02", &_baseColliderTranslator, nullptr},
          {"Dummy01", &_baseForceTranslator, nullptr},
          {"BoxCollider", &_boxColliderTranslator, &puMakeKind<PUAffector, PUBoxCollider>},
          {"CollisionAvoidance", &_collisionAvoidanceTranslator,
           &puMakeKind<PUAffector, PUCollisionAvoidanceAffector>},
          {"Colour", &_colorTranslator, &puMakeKind<PUAffector, PUColorAffector>},
          {"FlockCentering", &_flockCenteringTranslator, &puMakeKind<PUAffector, PUFlockCenteringAffector>},
          {"ForceField", &_forceFieldTranslator, &puMakeKind<PUAffector, PUForceFieldAffector>},
          {"GeometryRotator", &_geometryRotatorTranslator, &puMakeKind<PUAffector, PUGeometryRotator>},
          {"Gravity", &_gravityTranslator, &puMakeKind<PUAffector, PUGravityAffector>},
          {"InterParticleCollider", &_interParticleColliderTranslator,
           &puMakeKind<PUAffector, PUParticle3DInterParticleCollider>},
          {"Jet", &_jetTranslator, &puMakeKind<PUAffector, PUJetAffector>},
          {"Line", &_lineTranslator, &puMakeKind<PUAffector, PULineAffector>},
          {"LinearForce", &_linearForceTranslator, &puMakeKind<PUAffector, PULinearForceAffector>},
          {"ParticleFollower", &_particleFollowerTranslator, &puMakeKind<PUAffector, PUParticleFollower>},
          {"PathFollower", &_pathFollowerTranslator, &puMakeKind<PUAffector, PUPathFollower>},
          {"PlaneCollider", &_planeColliderTranslator, &puMakeKind<PUAffector, PUPlaneCollider>},
          {"Randomiser", &_randomiserTranslator, &puMakeKind<PUAffector, PURandomiser>},
          {"Scale", &_scaleTranslator, &puMakeKind<PUAffector, PUScaleAffector>},
          {"ScaleVelocity", &_scaleVelocityTranslator, &puMakeKind<PUAffector, PUScaleVelocityAffector>},
          {"SineForce", &_sineForceTranslator, &puMakeKind<PUAffector, PUSineForceAffector>},
          {"SphereCollider", &_sphereColliderTranslator, &puMakeKind<PUAffector, PUSphereCollider>},
          {"TextureAnimator", &_textureAnimatorTranslator, &puMakeKind<PUAffector, PUTextureAnimator>},
          {"TextureRotator", &_textureRotatorTranslator, &puMakeKind<PUAffector, PUTextureRotator>},
          {"VelocityMatching", &_velocityMatchingTranslator,
           &puMakeKind<PUAffector, PUVelocityMatchingAffector>},
          {"Vortex", &_vortexTranslator, &puMakeKind<PUAffector, PUVortexAffector>},
      }
{
}

PUScriptTranslator* PUAffectorManager::getTranslator(const std::string& type) const
{
    return kindTranslator(_kinds, type);
}

PUAffector* PUAffectorManager::createAffector(const std::string& type) const
{
    return makeKind(_kinds, type);
}

// True means that the keyword is a common one, not that its value was usable. A common keyword
// with a bad value leaves the setting as it was and still returns true, so it is not offered to
// the kind's translator. The member affector must be set before this runs, because it is used
// without a check.
bool PUAffectorTranslator::translateCommonProperty(PUScriptCompiler* compiler,
                                                   PUPropertyAbstractNode* property)
{
    const PropertyReading read(this, compiler, property);
    if (read.name == "enabled") {
        bool flag = false;
        if (read.readFlag(&flag))
            affector->enabled = flag;
        return true;
    }
    if (read.name == "position") {
        Vec3 value;
        // The count is tested first, so that a position with two or four numbers is ignored as a
        // whole rather than applied in part.
        if (property->values.size() == 3 && read.valid(VALUE_VEC3) &&
            readVec3(property->values.cbegin(), property->values.cend(), &value, 3))
            affector->position = value;
        return true;
    }
    if (read.name == "mass_affector") {
        float value = 0;
        if (read.valid(VALUE_REAL) && readFloat(read.first, &value))
            affector->setMass(value);
        return true;
    }
    if (read.name == "affect_specialisation") {
        std::string word;
        // A word other than these three changes nothing, but the property still counts as handled.
        if (read.valid(VALUE_STRING) && readString(read.first, &word)) {
            if (word == "special_default")
                affector->affectSpecialisation = PUAffector::SPECIAL_DEFAULT;
            else if (word == "special_ttl_increase")
                affector->affectSpecialisation = PUAffector::SPECIAL_TTL_INCREASE;
            else if (word == "special_ttl_decrease")
                affector->affectSpecialisation = PUAffector::SPECIAL_TTL_DECREASE;
        }
        return true;
    }
    if (read.name == "exclude_emitter") {
        // One property may list several names. A value that does not read as a string is skipped
        // without ending the list, and addEmitterToExclude drops repeats.
        for (const PUAbstractNode* value : property->values) {
            std::string emitterName;
            if (readString(value, &emitterName))
                affector->addEmitterToExclude(emitterName);
        }
        return true;
    }
    return false;
}

void PUAffectorTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // The description is the same for every object, so it is built once. The lambda captures
    // nothing and gets the technique and the new affector as arguments.
    static const ComponentFamily<PUAffectorManager, PUAffector, PUParticleSystem3D> affectors{
        &PUAffectorManager::createAffector, &PUAffector::affectorType, &PUAffector::name, PU_KW_TECHNIQUE,
        [](PUParticleSystem3D* technique, PUAffector* made) { technique->addAffector(made); }};
    // The member affector goes to the helper, and the callback reaches the same member through
    // this, so both work on one affector.
    translateComponentObject(compiler, node, affectors, affector, [&](PUPropertyAbstractNode* property) {
        return translateCommonProperty(compiler, property);
    });
}

} // namespace engine
