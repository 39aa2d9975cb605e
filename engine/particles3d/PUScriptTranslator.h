// The base of every particle and material script translator: the translation protocol, the value
// readers and the property checks they share, and the dispatch of child objects.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "particles3d/PUScriptCompiler.h"
#include "particles3d/PUScriptKeywords.h"

namespace engine {

enum PUValueType : int {
    VALUE_REAL = 0,
    VALUE_BOOL,
    VALUE_UINT,
    VALUE_INT,
    VALUE_STRING,
    VALUE_VEC2,
    VALUE_VEC3,
    VALUE_VEC4,
    VALUE_COLOUR,
    VALUE_QUATERNION,
};

class PUScriptTranslator {
public:
    using Iterator = PUAbstractNodeList::const_iterator;

    virtual ~PUScriptTranslator() = default;
    virtual void translate(PUScriptCompiler* compiler, PUAbstractNode* node);
    virtual bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node);
    virtual bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node);
    virtual bool isSystemTranslator() const { return false; }

    // Numbers are read in the "C" form whatever the process locale; a numeric prefix suffices.
    // An unsigned value refuses a sign ("-1" is no unsigned number) and a value out of range is no
    // number at all; the output is left as it was whenever false comes back.
    static bool readFloat(const PUAbstractNode* node, float* result);
    static bool readInt(const PUAbstractNode* node, int* result);
    static bool readUInt(const PUAbstractNode* node, unsigned int* result);
    static bool readBool(const PUAbstractNode* node, bool* result);
    static bool readString(const PUAbstractNode* node, std::string* result);
    static bool readVec2(Iterator first, Iterator end, Vec2* result, int maxEntries);
    static bool readVec3(Iterator first, Iterator end, Vec3* result, int maxEntries);
    static bool readVec4(Iterator first, Iterator end, Vec4* result, int maxEntries);
    static bool readQuaternion(Iterator first, Iterator end, Quaternion* result, int maxEntries);

    bool validateProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                          const std::string& keyword, PUValueType type);
    bool hasValues(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
    bool hasAtMostValues(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                         const std::string& keyword, unsigned count);
    bool hasValueCountInRange(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                              const std::string& keyword, unsigned minCount, unsigned maxCount);
    bool isValidQuaternion(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
    bool isValidVec3(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
    bool isValidVec4(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);

    // One property as a translation reads it: its name, its first value (null when it has none)
    // and the check of its values against the kind of value the name takes.
    struct PropertyReading {
        PropertyReading(PUScriptTranslator* translator, PUScriptCompiler* compiler,
                        PUPropertyAbstractNode* property)
            : name(property->name), first(property->values.empty() ? nullptr : property->values.front()),
              _translator(translator), _compiler(compiler), _property(property)
        {
        }
        bool valid(PUValueType type) const
        {
            return _translator->validateProperty(_compiler, _property, name, type);
        }
        // A property of one boolean, read into `flag`.
        bool readFlag(bool* flag) const { return valid(VALUE_BOOL) && readBool(first, flag); }

        const std::string& name;
        const PUAbstractNode* first;

    private:
        PUScriptTranslator* _translator;
        PUScriptCompiler* _compiler;
        PUPropertyAbstractNode* _property;
    };

    void reportUnexpectedToken(PUScriptCompiler*, PUAbstractNode*) {}
    void reportUnexpectedProperty(PUScriptCompiler*, PUAbstractNode*) {}

    // Hands an object node to the translator of its class word; anything else, an abstract
    // object, an object nested deeper than the compiler allows, or one without a translator is
    // skipped.
    void processNode(PUScriptCompiler* compiler, PUAbstractNode* node);

    // What the object enclosing `object` was translated into, when that object is of class
    // `keyword` (a keyword index); null for a component out of place or inside an object that made
    // nothing. A node's context is untyped, so the class is what says what it points at.
    static void* enclosingContext(const PUObjectAbstractNode* object, size_t keyword);

    // The children of a component object: properties go to the settings the whole family shares
    // (`common`) and then to the kind's translator; nested objects the family does not take itself
    // (`familyObject`) go to the kind's translator and else to the translator of their class.
    template <typename Common, typename FamilyObject>
    void translateComponentChildren(PUScriptCompiler* compiler, PUObjectAbstractNode* object,
                                    PUScriptTranslator* kind, Common common, FamilyObject familyObject)
    {
        for (PUAbstractNode* child : object->children) {
            if (child->type == ANODE_OBJECT) {
                if (familyObject(static_cast<PUObjectAbstractNode*>(child)))
                    continue;
                if (!kind->translateChildObject(compiler, child))
                    processNode(compiler, child);
            } else if (child->type == ANODE_PROPERTY) {
                if (!common(static_cast<PUPropertyAbstractNode*>(child)) &&
                    !kind->translateChildProperty(compiler, child))
                    reportUnexpectedProperty(compiler, child);
            } else {
                reportUnexpectedToken(compiler, child);
            }
        }
    }
    void translateComponentChildren(PUScriptCompiler* compiler, PUObjectAbstractNode* object,
                                    PUScriptTranslator* kind)
    {
        translateComponentChildren(
            compiler, object, kind, [](PUPropertyAbstractNode*) { return false; },
            [](PUObjectAbstractNode*) { return false; });
    }

    // How the components of one family are made from their objects: the registry's maker for a
    // script type name (the registry's getTranslator gives the kind's translator), the component's
    // fields for that type name and for its own name (null where the family's objects name none),
    // and the class word of the object that owns a component with the call that owner takes it by.
    template <typename Registry, typename Component, typename Owner> struct ComponentFamily {
        Component* (Registry::*make)(const std::string& type) const;
        std::string Component::*typeName;
        std::string Component::*name;
        size_t ownerClass;
        void (*adopt)(Owner* owner, Component* component);
    };

    // Translates a component object ("emitter", "affector", "observer", "handler", "behaviour"):
    // nothing is made for a node that is no object or whose class word the registry has no
    // translator or no maker for. Otherwise the component is made and kept in `component` at once
    // (the family's `common` settings write to it), given its type name, taken in by what the
    // enclosing owner object was translated into, named by the object's first value, set as the
    // object's context, and the object's children are handed on as translateComponentChildren does.
    template <typename Registry, typename Component, typename Owner, typename Common, typename FamilyObject>
    void translateComponentObject(PUScriptCompiler* compiler, PUAbstractNode* node,
                                  const ComponentFamily<Registry, Component, Owner>& family,
                                  Component*& component, Common common, FamilyObject familyObject)
    {
        if (!node || node->type != ANODE_OBJECT)
            return;
        auto* object = static_cast<PUObjectAbstractNode*>(node);
        object->context = nullptr;
        const std::string& type = object->name;
        const Registry* registry = Registry::getInstance();
        PUScriptTranslator* kind = registry->getTranslator(type);
        if (!kind)
            return;
        component = (registry->*family.make)(type);
        if (!component)
            return;
        component->*family.typeName = type;
        if (void* owner = enclosingContext(object, family.ownerClass))
            family.adopt(static_cast<Owner*>(owner), component);
        if (family.name && !object->values.empty()) {
            std::string name;
            component->*family.name = readString(object->values.front(), &name) ? name : std::string();
        }
        object->context = component;
        translateComponentChildren(compiler, object, kind, common, familyObject);
    }
    template <typename Registry, typename Component, typename Owner, typename Common>
    void translateComponentObject(PUScriptCompiler* compiler, PUAbstractNode* node,
                                  const ComponentFamily<Registry, Component, Owner>& family,
                                  Component*& component, Common common)
    {
        translateComponentObject(compiler, node, family, component, common,
                                 [](PUObjectAbstractNode*) { return false; });
    }
    template <typename Registry, typename Component, typename Owner>
    void translateComponentObject(PUScriptCompiler* compiler, PUAbstractNode* node,
                                  const ComponentFamily<Registry, Component, Owner>& family,
                                  Component*& component)
    {
        translateComponentObject(compiler, node, family, component,
                                 [](PUPropertyAbstractNode*) { return false; });
    }
};

} // namespace engine
