// The shape every component registry shares: a table of script type names, each with the kind's
// translator and its maker, searched in table order with exact, case-sensitive comparisons.
#pragma once

#include <cstddef>
#include <string>

#include "particles3d/PUComponentFactory.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

template <typename Component> struct PUKind {
    const char* type;
    // Null for a name the registry recognises but has no translator for.
    PUScriptTranslator* translator;
    // Null for the abstract bases a name reaches: their translator exists, their kind does not.
    Component* (*make)();
};

// The first entry named `type`, or null.
template <typename Component, size_t N>
const PUKind<Component>* findKind(const PUKind<Component> (&table)[N], const std::string& type)
{
    for (const PUKind<Component>& kind : table)
        if (type == kind.type)
            return &kind;
    return nullptr;
}

} // namespace engine
