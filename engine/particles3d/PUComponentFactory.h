// What every component kind's clone shares: a copy that is a fresh component of the same kind
// (made by its create, which is engine::createAutoreleased) filled by the source's
// copyAttributesTo; and the two checks every kind translator makes of a property.
#pragma once

#include "particles3d/PUScriptCompiler.h"

namespace engine {

template <typename T> T* puCloneOf(T* source)
{
    T* copy = T::create();
    if (copy)
        source->copyAttributesTo(copy);
    return copy;
}

// The maker a registry's name table holds for kind `T` of family `Base`.
template <typename Base, typename T> Base* puMakeKind()
{
    return T::create();
}

// The property node, when it has at least one value.
inline PUPropertyAbstractNode* puValuedProperty(PUAbstractNode* node)
{
    return node && node->type == ANODE_PROPERTY && !static_cast<PUPropertyAbstractNode*>(node)->values.empty()
               ? static_cast<PUPropertyAbstractNode*>(node)
               : nullptr;
}

// Whether the property is named by either of its kind's two keywords.
inline bool isNamed(const PUPropertyAbstractNode* property, const char* shortName, const char* longName)
{
    return property->name == shortName || property->name == longName;
}

} // namespace engine
