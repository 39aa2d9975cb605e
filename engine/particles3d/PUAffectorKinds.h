// What the affector kinds and their translators share: the affector a property's object built,
// and the value checks and readers of one property.
#pragma once

#include <string>

#include "particles3d/PUAffector.h"
#include "particles3d/PUKindTable.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

// The affector the property's object built, when it is of kind `T`.
template <typename T> T* affectorOf(PUAbstractNode* node)
{
    PUAbstractNode* object = node ? node->parent : nullptr;
    return object && object->context ? dynamic_cast<T*>(static_cast<PUAffector*>(object->context)) : nullptr;
}

// The node as an object whose class word is one of the two, else null.
inline PUObjectAbstractNode* objectOfClass(PUAbstractNode* node, const char* shortName, const char* longName)
{
    if (!node || node->type != ANODE_OBJECT)
        return nullptr;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    return object->cls == shortName || object->cls == longName ? object : nullptr;
}

inline bool readRealProperty(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                             PUPropertyAbstractNode* property, float* value)
{
    return translator->validateProperty(compiler, property, property->name, VALUE_REAL) &&
           PUScriptTranslator::readFloat(property->values.front(), value);
}

inline bool readUIntProperty(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                             PUPropertyAbstractNode* property, unsigned int* value)
{
    return translator->validateProperty(compiler, property, property->name, VALUE_UINT) &&
           PUScriptTranslator::readUInt(property->values.front(), value);
}

inline bool readBoolProperty(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                             PUPropertyAbstractNode* property, bool* value)
{
    return translator->validateProperty(compiler, property, property->name, VALUE_BOOL) &&
           PUScriptTranslator::readBool(property->values.front(), value);
}

inline bool readWordProperty(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                             PUPropertyAbstractNode* property, std::string* value)
{
    return translator->validateProperty(compiler, property, property->name, VALUE_STRING) &&
           PUScriptTranslator::readString(property->values.front(), value);
}

// Exactly three numbers.
inline bool readVec3Property(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                             PUPropertyAbstractNode* property, Vec3* value)
{
    return translator->validateProperty(compiler, property, property->name, VALUE_VEC3) &&
           PUScriptTranslator::readVec3(property->values.cbegin(), property->values.cend(), value, 3);
}

} // namespace engine
