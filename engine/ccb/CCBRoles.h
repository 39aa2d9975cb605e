// The roles an owner, a document root or a node may play for the .ccbi reader: resolving the
// callbacks a document names, taking the nodes and custom properties it hands out, and hearing
// that a node has been loaded. An object plays a role by deriving from it; the reader finds it
// with a dynamic cast.
#pragma once

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "gui/controls/Control.h"

namespace engine {
class Node;
}

namespace builder {

class NodeLoader;

class CCBSelectorResolver {
public:
    virtual ~CCBSelectorResolver() = default;
    virtual engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target,
                                                              const char* selectorName) = 0;
    virtual engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* /*target*/,
                                                            const char* /*selectorName*/)
    {
        return nullptr;
    }
    virtual engine::extension::Control::ActionHandler onResolveControlSelector(engine::Ref* /*target*/,
                                                                               const char* /*selectorName*/)
    {
        return nullptr;
    }
};

class CCBMemberVariableAssigner {
public:
    virtual ~CCBMemberVariableAssigner() = default;
    // True when the node was taken.
    virtual bool onAssignMemberVariable(engine::Ref* target, const char* memberName, engine::Node* node) = 0;
    virtual bool onAssignCustomProperty(engine::Ref* /*target*/, const char* /*propertyName*/,
                                        const engine::Value& /*value*/)
    {
        return false;
    }
};

class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;
    virtual void onNodeLoaded(engine::Node* node, NodeLoader* loader) = 0;
};

} // namespace builder
