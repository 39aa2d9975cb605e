// The hand-written half of the .ccbi reader's script API: the natives that load documents, the
// reader factory and the completion callback of an animation manager (named by the classes'
// binding tables, auto/builder/, and declared by the generated header jsb_engine_builder_auto.h),
// and the native classes the reader works with for scripts:
//
//   JSLayerLoader           the loader the factory registers under the empty class name; its
//                           nodes are CCBScriptCallbackProxy layers
//   CCBScriptCallbackProxy  a layer that resolves a document's selectors into calls of a function
//                           of its script owner
//   JSCCBAnimationWrapper   carries a script completion callback into the animation manager
//
// register_all_engine_builder_manual runs right after register_all_engine_builder. Main thread only.
#pragma once

#include <string>

#include "ccb/CCBRoles.h"
#include "ccb/LayerLoader.h"
#include "scene/Layer.h"
#include "scripting/js-bindings/manual/jsb_object_registry.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

class CCBScriptCallbackProxy : public engine::Layer,
                               public builder::CCBSelectorResolver,
                               public builder::CCBMemberVariableAssigner {
public:
    CCBScriptCallbackProxy() = default;

    // Each resolution names the function every handler of this proxy calls from then on: the
    // selector name without its colons.
    virtual engine::SEL_MenuHandler resolveMenuItemSelector(engine::Ref* target, const char* selectorName);
    virtual engine::extension::Control::ActionHandler resolveControlSelector(engine::Ref* target,
                                                                             const char* selectorName);
    // Takes every member variable and changes nothing.
    virtual bool assignMemberVariable(engine::Ref* target, const char* memberName, engine::Node* node);
    virtual void nodeLoaded(engine::Node* node, builder::NodeLoader* loader);
    // A new proxy (one reference for the caller, not initialised) with this one's owner.
    virtual CCBScriptCallbackProxy* copyWithOwner();

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Ref* target, const char* selectorName) override
    {
        return resolveMenuItemSelector(target, selectorName);
    }
    engine::extension::Control::ActionHandler onResolveControlSelector(engine::Ref* target,
                                                                       const char* selectorName) override
    {
        return resolveControlSelector(target, selectorName);
    }
    bool onAssignMemberVariable(engine::Ref* target, const char* memberName, engine::Node* node) override
    {
        return assignMemberVariable(target, memberName, node);
    }

    // Call the owner's function of the last resolved name, without arguments.
    void menuItemHandler(engine::Ref* sender);
    void controlHandler(engine::Ref* sender, engine::extension::Control::EventType event);

    const std::string& getCallbackName() const { return _callbackName; }
    JS::HandleValue getOwner() const { return _owner.handle(); }
    void setOwner(JS::HandleValue owner) { _owner.set(owner); }

private:
    void callOwner();

    std::string _callbackName;
    JSBRoot<JS::Value> _owner;
};

class JSLayerLoader : public builder::LayerLoader {
public:
    static JSLayerLoader* create() { return engine::createAutoreleased<JSLayerLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, builder::CCBReader* reader) override;
};

class JSCCBAnimationWrapper : public JSCallbackWrapper {
public:
    explicit JSCCBAnimationWrapper(JS::HandleValue owner) : JSCallbackWrapper(owner) {}

    // Calls the callback with the this-object; nothing without either. An exception it leaves is
    // reported and the manager goes on.
    void animationCompleteCallback();
};

// The register callback: run once per creation of the global object, after
// register_all_engine_builder.
void register_all_engine_builder_manual(JSContext* cx, JS::HandleObject global);
