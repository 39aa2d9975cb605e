// PUEmitterManager (the registry of emitter kinds) and PUEmitterTranslator ("emitter" objects,
// their dynamic settings and the settings every emitter shares).
#include "particles3d/PUEmitterManager.h"

#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// Turns the "emitter" objects of a particle script into live emitters. One shared manager maps a
// type name to the factory that makes the emitter and to the translator of that kind's own
// keywords. The object translator then takes the emitter's properties and child objects and
// matches them against the settings common to all kinds, the dynamic ones through a keyword table.
// What the common code does not claim is left to the kind's translator. Settings are written
// through the translator's `emitter` pointer, so the emitter has to exist before the first of them
// is applied.
PUEmitterManager* PUEmitterManager::getInstance()
{
    static PUEmitterManager instance;
    return &instance;
}

// The rows hold addresses of this object's own translator members, so they are usable just as long
// as the manager lives. A new kind needs a translator member, a row here and a larger array bound
// in the header, which is now 9.
PUEmitterManager::PUEmitterManager()
    : _kinds{
          {"Box", &_boxTranslator, &puMakeKind<PUEmitter, CCPUBoxEmitter>},
          {"Circle", &_circleTranslator, &puMakeKind<PUEmitter, PUCircleEmitter>},
          {"Line", &_lineTranslator, &puMakeKind<PUEmitter, PULineEmitter>},
          {"MeshSurface", &_meshSurfaceTranslator, &puMakeKind<PUEmitter, PUMeshSurfaceEmitter>},
          {"Point", &_pointTranslator, &puMakeKind<PUEmitter, PUPointEmitter>},
          {"Position", &_positionTranslator, &puMakeKind<PUEmitter, PUPositionEmitter>},
          {"Slave", &_slaveTranslator, &puMakeKind<PUEmitter, PUSlaveEmitter>},
          {"SphereSurface", &_sphereSurfaceTranslator, &puMakeKind<PUEmitter, PUSphereSurfaceEmitter>},
          // Recognised, with no kind behind it.
          {"Vertex", nullptr, nullptr},
      }
{
}

PUScriptTranslator* PUEmitterManager::getTranslator(const std::string& type) const
{
    return kindTranslator(_kinds, type);
}

PUEmitter* PUEmitterManager::createEmitter(const std::string& type) const
{
    return makeKind(_kinds, type);
}

namespace {

using DynamicSetter = void (PUEmitter::*)(PUDynamicAttribute*);

// The settings that take a dynamic value, by the keyword that names them as a property or as the
// class of a child object.
struct DynamicSetting {
    const char* keyword;
    DynamicSetter setter;
};

// Both script forms go through these rows: a plain property such as `velocity 5` and a child
// object whose class is `velocity`. A setting added here is therefore accepted in both forms at
// once.
const DynamicSetting kDynamicSettings[] = {
    {"emission_rate", &PUEmitter::setDynEmissionRate},
    {"time_to_live", &PUEmitter::setDynTotalTimeToLive},
    {"mass", &PUEmitter::setDynParticleMass},
    {"velocity", &PUEmitter::setDynVelocity},
    {"duration", &PUEmitter::setDynDuration},
    {"repeat_delay", &PUEmitter::setDynRepeatDelay},
    {"angle", &PUEmitter::setDynAngle},
    {"all_particle_dimensions", &PUEmitter::setDynParticleAllDimensions},
    {"particle_width", &PUEmitter::setDynParticleWidth},
    {"particle_height", &PUEmitter::setDynParticleHeight},
    {"particle_depth", &PUEmitter::setDynParticleDepth},
};

// The match is exact, and null means that the keyword is not a dynamic setting. The result points
// into the constant table, so callers may keep it and must not free it.
const DynamicSetting* dynamicSetting(const std::string& keyword)
{
    for (const DynamicSetting& setting : kDynamicSettings)
        if (keyword == setting.keyword)
            return &setting;
    return nullptr;
}

} // namespace

// True means that the child's class is a dynamic setting, even if no attribute could be made from
// it; the emitter then keeps the attribute it had.
bool PUEmitterTranslator::translateDynamicChild(PUScriptCompiler* compiler, PUObjectAbstractNode* child)
{
    const DynamicSetting* setting = dynamicSetting(child->cls);
    if (!setting)
        return false;
    if (PUDynamicAttribute* attribute = translateDynamicAttribute(compiler, child))
        (emitter->*setting->setter)(attribute);
    return true;
}

// The result tells whether the name is claimed, not whether a value was set. A `position` whose
// vector can't be read still gives true and leaves the emitter as it was; false leaves the
// property to the kind's translator.
bool PUEmitterTranslator::translateCommonProperty(PUScriptCompiler* compiler,
                                                  PUPropertyAbstractNode* property)
{
    const std::string& name = property->name;
    const auto begin = property->values.cbegin();
    const auto end = property->values.cend();
    // Calling front() on an empty list is undefined, so a property without values is represented
    // by a null `first`.
    const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
    auto valid = [&](PUValueType type) { return validateProperty(compiler, property, name, type); };

    if (const DynamicSetting* setting = dynamicSetting(name)) {
        float value = 0;
        // A plain number is wrapped as a fixed attribute, so that it reaches the same setter as a
        // curve or random value would: `emission_rate 20` becomes an attribute fixed at 20.
        if (valid(VALUE_REAL) && readFloat(first, &value))
            (emitter->*setting->setter)(makeFixedAttribute(value));
        return true;
    }
    bool flag = false;
    if (name == "enabled" || name == "auto_direction" || name == "keep_local" || name == "force_emission") {
        if (valid(VALUE_BOOL) && readBool(first, &flag)) {
            if (name == "enabled")
                emitter->setEnabled(flag);
            else if (name == "auto_direction")
                emitter->setAutoDirection(flag);
            else if (name == "keep_local")
                emitter->setKeepLocal(flag);
            else
                emitter->setForceEmission(flag);
        }
        return true;
    }
    Vec3 vector;
    if (name == "position" || name == "direction") {
        if (valid(VALUE_VEC3) && readVec3(begin, end, &vector, 3)) {
            if (name == "position")
                emitter->position = vector;
            else
                emitter->setParticleDirection(vector);
        }
        return true;
    }
    Quaternion turn;
    // Either end of the range has two accepted spellings, with the same effect.
    if (name == "orientation" || name == "start_orientation_range" || name == "range_start_orientation" ||
        name == "end_orientation_range" || name == "range_end_orientation") {
        if (valid(VALUE_QUATERNION) && readQuaternion(begin, end, &turn, 4)) {
            if (name == "orientation")
                emitter->setParticleOrientation(turn);
            else if (name == "start_orientation_range" || name == "range_start_orientation")
                emitter->setParticleOrientationRangeStart(turn);
            else
                emitter->setParticleOrientationRangeEnd(turn);
        }
        return true;
    }
    unsigned int frame = 0;
    if (name == "start_texture_coords_range" || name == "start_texture_coords" ||
        name == "end_texture_coords_range" || name == "end_texture_coords" || name == "texture_coords") {
        if (valid(VALUE_UINT) && readUInt(first, &frame)) {
            // Frames are stored as unsigned short, so just the low 16 bits are kept: 12 stays 12,
            // while 70000 becomes 4464.
            const auto low = static_cast<unsigned short>(frame & 0xffffu);
            if (name == "texture_coords")
                emitter->setParticleTextureCoords(low);
            else if (name.rfind("start_", 0) == 0)
                emitter->setParticleTextureCoordsRangeStart(low);
            else
                emitter->setParticleTextureCoordsRangeEnd(low);
        }
        return true;
    }
    Vec4 colour;
    if (name == "start_colour_range" || name == "end_colour_range" || name == "colour") {
        if (valid(VALUE_COLOUR) && readVec4(begin, end, &colour, 4)) {
            if (name == "colour")
                emitter->setParticleColor(colour);
            else if (name == "start_colour_range")
                emitter->setParticleColorRangeStart(colour);
            else
                emitter->setParticleColorRangeEnd(colour);
        }
        return true;
    }
    // Takes a kind word and an optional name: `emits emitter_particle Sparks` sets the type to
    // EMITTER and the name to "Sparks". The name is merely stored here; it is resolved to an
    // entity later, in prepare().
    if (name == "emits") {
        std::string word;
        if (!hasAtMostValues(compiler, property, name, 2) || !readString(first, &word))
            return true;
        static const std::pair<const char*, PUParticle3D::ParticleType> kinds[] = {
            {"visual_particle", PUParticle3D::VISUAL},     {"emitter_particle", PUParticle3D::EMITTER},
            {"affector_particle", PUParticle3D::AFFECTOR}, {"technique_particle", PUParticle3D::TECHNIQUE},
            {"system_particle", PUParticle3D::SYSTEM},
        };
        // A word that matches no row leaves emitsType unchanged, and a second value is still read
        // as the name.
        for (const auto& kind : kinds) {
            if (word == kind.first) {
                emitter->emitsType = kind.second;
                break;
            }
        }
        // A lone kind word names nothing: the name stays as it was.
        std::string emitted;
        if (property->values.size() == 2 && readString(property->values.back(), &emitted))
            emitter->setEmitsName(emitted);
        return true;
    }
    return false;
}

void PUEmitterTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    static const ComponentFamily<PUEmitterManager, PUEmitter, PUParticleSystem3D> emitters{
        &PUEmitterManager::createEmitter, &PUEmitter::emitterType, &PUEmitter::name, PU_KW_TECHNIQUE,
        [](PUParticleSystem3D* technique, PUEmitter* made) { technique->addEmitter(made); }};
    // Both callbacks write through `emitter`, so the call has to fill it in before it invokes
    // either of them.
    translateComponentObject(
        compiler, node, emitters, emitter,
        [&](PUPropertyAbstractNode* property) { return translateCommonProperty(compiler, property); },
        [&](PUObjectAbstractNode* child) {
            // A `camera_dependency` child is claimed without being read, so it has no effect on
            // the emitter.
            return translateDynamicChild(compiler, child) || child->cls == "camera_dependency";
        });
}

} // namespace engine
