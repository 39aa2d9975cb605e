// The affector registry (script type name to kind translator and factory) and the translator of
// "affector" objects, which builds the affector, attaches it to its technique, applies the
// settings every affector shares and hands the rest to the kind's translator.
#pragma once

#include <string>

#include "particles3d/PUAppearanceAffectors.h"
#include "particles3d/PUColliders.h"
#include "particles3d/PUForceAffectors.h"
#include "particles3d/PUForceField.h"
#include "particles3d/PUKindTable.h"
#include "particles3d/PUMotionAffectors.h"

namespace engine {

// Keeps one translator for each affector kind and a table that leads from a script's type word to
// that translator and to the kind's factory. The table points at the translators inside the same
// object, which is why the registry is reached through getInstance and has a private constructor.
// PUAffectorTranslator handles the enclosing "affector" object and deals with the settings common
// to all kinds.
class PUAffectorManager {
public:
    static PUAffectorManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUAffector* createAffector(const std::string& type) const;

private:
    PUAffectorManager();

    // The translators are members, one for each kind, so they live as long as the registry and are
    // shared by all objects of that kind. A translator must therefore not keep the state of one
    // object for the next.
    PUAlignAffectorTranslator _alignTranslator;
    PUBaseColliderTranslator _baseColliderTranslator;
    PUBaseForceAffectorTranslator _baseForceTranslator;
    PUBoxColliderTranslator _boxColliderTranslator;
    PUCollisionAvoidanceAffectorTranslator _collisionAvoidanceTranslator;
    PUColorAffectorTranslator _colorTranslator;
    PUFlockCenteringAffectorTranslator _flockCenteringTranslator;
    PUForceFieldAffectorTranslator _forceFieldTranslator;
    PUGeometryRotatorTranslator _geometryRotatorTranslator;
    PUGravityAffectorTranslator _gravityTranslator;
    PUInterParticleColliderTranslator _interParticleColliderTranslator;
    PUJetAffectorTranslator _jetTranslator;
    PULineAffectorTranslator _lineTranslator;
    PULinearForceAffectorTranslator _linearForceTranslator;
    PUParticleFollowerTranslator _particleFollowerTranslator;
    PUPathFollowerTranslator _pathFollowerTranslator;
    PUPlaneColliderTranslator _planeColliderTranslator;
    PURandomiserTranslator _randomiserTranslator;
    PUScaleAffectorTranslator _scaleTranslator;
    PUScaleVelocityAffectorTranslator _scaleVelocityTranslator;
    PUSineForceAffectorTranslator _sineForceTranslator;
    PUSphereColliderTranslator _sphereColliderTranslator;
    PUTextureAnimatorTranslator _textureAnimatorTranslator;
    PUTextureRotatorTranslator _textureRotatorTranslator;
    PUVelocityMatchingAffectorTranslator _velocityMatchingTranslator;
    PUVortexAffectorTranslator _vortexTranslator;
    // The size must match the rows in the constructor: a row too many does not compile, while a
    // row too few leaves an empty entry at the end.
    const PUKind<PUAffector> _kinds[26];
};

class PUAffectorTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    // The affector of the object being translated; the common settings are written to it.
    PUAffector* affector = nullptr;

private:
    // Returns false only for a keyword that is not common to all affectors.
    bool translateCommonProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
};

} // namespace engine
