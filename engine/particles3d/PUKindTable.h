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

// The translator of the entry named `type`; null where there is no entry or it has none.
template <typename Component, size_t N>
PUScriptTranslator* kindTranslator(const PUKind<Component> (&table)[N], const std::string& type)
{
    const PUKind<Component>* kind = findKind(table, type);
    return kind ? kind->translator : nullptr;
}

// A new component of the entry named `type`; null where there is no entry or it makes none.
template <typename Component, size_t N>
Component* makeKind(const PUKind<Component> (&table)[N], const std::string& type)
{
    const PUKind<Component>* kind = findKind(table, type);
    return kind && kind->make ? kind->make() : nullptr;
}

} // namespace engine
