// PUParticleSystem3DTranslator and PUTechniqueTranslator: the system object and each technique
// object of a script.
#include "particles3d/PUParticleSystem3DTranslator.h"

#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PUScriptKeywords.h"

namespace engine {

namespace {

// Turns the outer objects of a parsed script into live systems. The system translator fills the
// root it was given, and the technique translator creates a new system for its object and adds it
// as a child of that root. The two are linked through the context field of the script nodes: a
// translator stores its system there before it hands nested objects to processNode, and the nested
// translators read it back. Properties are validated first and read second, and a setter runs only
// when both succeed, so a bad value leaves the earlier setting in place.
bool is(const PUPropertyAbstractNode* property, size_t keyword)
{
    return property->name == puKeyword(keyword);
}

} // namespace

// Needs setParticleSystem3D to have been called first, since without a root nothing is translated.
// Children are handled in script order, so when a property is repeated the last readable value
// wins.
void PUParticleSystem3DTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT || !_system)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    // Only a "system" object becomes the system: the components inside an object of another class
    // would take the system for what their class word promises.
    if (object->name.empty() || object->cls != puKeyword(PU_KW_SYSTEM))
        return;
    // Has to happen before the loop: PUTechniqueTranslator takes its parent from this context, and
    // a technique translated while it is still null would not be attached to the root.
    object->context = _system;
    _system->setName(object->name);
    for (PUAbstractNode* child : object->children) {
        if (child->type == ANODE_OBJECT) {
            processNode(compiler, child);
            continue;
        }
        if (child->type != ANODE_PROPERTY) {
            reportUnexpectedToken(compiler, child);
            continue;
        }
        auto* property = static_cast<PUPropertyAbstractNode*>(child);
        if (is(property, PU_KW_SCALE)) {
            Vec3 scale;
            // The order of the two calls matters: readVec3 runs only on values that
            // validateProperty has accepted, and the scale is applied only after the whole vector
            // was read, so no axis changes alone.
            if (validateProperty(compiler, property, property->name, VALUE_VEC3) &&
                readVec3(property->values.cbegin(), property->values.cend(), &scale, 3)) {
                _system->setScaleX(scale.x);
                _system->setScaleY(scale.y);
                _system->setScaleZ(scale.z);
            }
        } else if (is(property, PU_KW_SCALE_VELOCITY)) {
            float value = 0;
            // front() on an empty list is undefined, so it may be evaluated only after
            // validateProperty has accepted the property.
            if (validateProperty(compiler, property, property->name, VALUE_REAL) &&
                readFloat(property->values.front(), &value))
                _system->setParticleSystemScaleVelocity(value);
        } else if (is(property, PU_KW_KEEP_LOCAL)) {
            bool value = false;
            if (validateProperty(compiler, property, property->name, VALUE_BOOL) &&
                readBool(property->values.front(), &value))
                _system->setKeepLocal(value);
        }
    }
}

void PUTechniqueTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    // A new system is made for this object, and the member is replaced each time the translator is
    // used. The local pointer below names the one being filled for the rest of the method.
    _system = PUParticleSystem3D::create();
    if (!_system)
        return;
    PUParticleSystem3D* technique = _system;
    // The context is cast without a check, so the parent object must be one whose context holds a
    // PUParticleSystem3D. With no parent or no context the technique is still filled but is not
    // added to anything.
    if (object->parent && object->parent->context)
        static_cast<PUParticleSystem3D*>(object->parent->context)->addChild(technique);
    technique->setName(object->name);
    // Set before the children are visited, because a nested renderer object finds its technique
    // through this context.
    object->context = technique;

    for (PUAbstractNode* child : object->children) {
        if (child->type == ANODE_OBJECT) {
            processNode(compiler, child);
            continue;
        }
        if (child->type != ANODE_PROPERTY) {
            reportUnexpectedToken(compiler, child);
            continue;
        }
        auto* property = static_cast<PUPropertyAbstractNode*>(child);
        const std::string& name = property->name;
        // Null stands for a property without values. The readers below come after valid() in their
        // conditions, so they see this pointer only once the property has been accepted.
        const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
        auto valid = [&](PUValueType type) { return validateProperty(compiler, property, name, type); };
        // These four are declared inside the loop so that they start fresh for each child and no
        // value read for one property can carry over to the next.
        bool flag = false;
        unsigned int count = 0;
        float real = 0;
        std::string text;
        if (is(property, PU_KW_ENABLED)) {
            if (valid(VALUE_BOOL) && readBool(first, &flag))
                technique->setEnabled(flag);
        } else if (is(property, PU_KW_POSITION)) {
            Vec3 position;
            if (valid(VALUE_VEC3) &&
                readVec3(property->values.cbegin(), property->values.cend(), &position, 3))
                technique->setPosition3D(position);
        } else if (is(property, PU_KW_KEEP_LOCAL)) {
            if (valid(VALUE_BOOL) && readBool(first, &flag))
                technique->setKeepLocal(flag);
        } else if (is(property, PU_KW_VISUAL_PARTICLE_QUOTA)) {
            if (valid(VALUE_UINT) && readUInt(first, &count))
                technique->setParticleQuota(count);
        } else if (is(property, PU_KW_EMITTED_EMITTER_QUOTA)) {
            if (valid(VALUE_UINT) && readUInt(first, &count))
                technique->setEmittedEmitterQuota(count);
        } else if (is(property, PU_KW_EMITTED_TECHNIQUE_QUOTA)) {
            if (valid(VALUE_UINT) && readUInt(first, &count))
                technique->setEmittedSystemQuota(count);
        } else if (is(property, PU_KW_MATERIAL)) {
            if (valid(VALUE_STRING) && readString(first, &text)) {
                // The name is kept even when the cache has no such material; only the blend
                // function depends on finding one. A renderer object uses the name the technique
                // holds when that object is translated, so in the script the material line belongs
                // before the renderer.
                technique->setMaterialName(text);
                if (PUMaterial* material = PUMaterialCache::getInstance()->getMaterial(text))
                    technique->setBlendFunc(material->blendFunc);
            }
        } else if (is(property, PU_KW_DEFAULT_PARTICLE_WIDTH)) {
            if (valid(VALUE_REAL) && readFloat(first, &real))
                technique->setDefaultWidth(real);
        } else if (is(property, PU_KW_DEFAULT_PARTICLE_HEIGHT)) {
            if (valid(VALUE_REAL) && readFloat(first, &real))
                technique->setDefaultHeight(real);
        } else if (is(property, PU_KW_DEFAULT_PARTICLE_DEPTH)) {
            if (valid(VALUE_REAL) && readFloat(first, &real))
                technique->setDefaultDepth(real);
        } else if (is(property, PU_KW_MAX_VELOCITY)) {
            if (valid(VALUE_REAL) && readFloat(first, &real))
                technique->setMaxVelocity(real);
        } else if (is(property, PU_KW_EMITTED_AFFECTOR_QUOTA) || is(property, PU_KW_EMITTED_SYSTEM_QUOTA) ||
                   is(property, PU_KW_LOD_INDEX) || is(property, PU_KW_SPATIAL_HASHING_CELL_DIMENSION) ||
                   is(property, PU_KW_SPATIAL_HASHING_CELL_OVERLAP) ||
                   is(property, PU_KW_SPATIAL_HASHTABLE_SIZE) ||
                   is(property, PU_KW_SPATIAL_HASHING_UPDATE_INTERVAL) || is(property, PU_KW_USE_ALIAS)) {
            // Accepted for compatibility with existing scripts; they mean nothing here.
        } else {
            // Reached only by a name that matched no branch above. A known name with an unreadable
            // value ends in its own branch and does not come here.
            reportUnexpectedProperty(compiler, child);
        }
    }
}

} // namespace engine
