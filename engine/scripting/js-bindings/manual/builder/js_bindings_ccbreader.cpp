// The .ccbi reader's hand-written natives and the classes that carry its callbacks to scripts
// (see the header).
#include "js_bindings_ccbreader.h"

#include <algorithm>
#include <new>

#include "ccb/CCBAnimationManager.h"
#include "ccb/CCBReader.h"
#include "ccb/NodeLoaderLibrary.h"
#include "jsb_engine_builder_auto.h"
#include "scene/Scene.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

// ---- [Callback proxy] ---------------------------------------------------------------------------

engine::SEL_MenuHandler CCBScriptCallbackProxy::resolveMenuItemSelector(engine::Ref*,
                                                                        const char* selectorName)
{
    // A null name is stored as the empty string. A name such as "onPress:" is kept as "onPress",
    // because the colon is no part of the script function's name.
    _callbackName = selectorName ? selectorName : "";
    _callbackName.erase(std::remove(_callbackName.begin(), _callbackName.end(), ':'), _callbackName.end());
    return menu_selector(CCBScriptCallbackProxy::menuItemHandler);
}

engine::extension::Control::ActionHandler
CCBScriptCallbackProxy::resolveControlSelector(engine::Ref* target, const char* selectorName)
{
    // Called only for its effect of storing the name. The menu selector it returns has the wrong
    // signature for a control, so it is dropped and the control handler is returned instead.
    resolveMenuItemSelector(target, selectorName);
    return static_cast<engine::extension::Control::ActionHandler>(&CCBScriptCallbackProxy::controlHandler);
}

bool CCBScriptCallbackProxy::assignMemberVariable(engine::Ref*, const char*, engine::Node*)
{
    return true;
}

void CCBScriptCallbackProxy::nodeLoaded(engine::Node*, builder::NodeLoader*) {}

CCBScriptCallbackProxy* CCBScriptCallbackProxy::copyWithOwner()
{
    // The copy takes the owner but not the callback name, so its name stays empty until it
    // resolves a selector of its own.
    auto* copy = new (std::nothrow) CCBScriptCallbackProxy();
    if (copy)
        copy->_owner.set(_owner.get());
    return copy;
}

void CCBScriptCallbackProxy::menuItemHandler(engine::Ref*)
{
    callOwner();
}

void CCBScriptCallbackProxy::controlHandler(engine::Ref*, engine::extension::Control::EventType)
{
    callOwner();
}

void CCBScriptCallbackProxy::callOwner()
{
    // Without an owner object there is nothing to look the function up on, so the press is ignored
    // before a script scope is opened.
    if (!_owner.get().isObject())
        return;
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    // The function is passed by name at the time of the event, so a later resolution on this proxy
    // also changes what earlier connected items call.
    ScriptingCore::getInstance()->executeFunctionWithOwner(_owner.handle(), _callbackName.c_str(),
                                                           JS::HandleValueArray::empty());
}

// ---- [Script layer loader] ----------------------------------------------------------------------

engine::Node* JSLayerLoader::createNode(engine::Node*, builder::CCBReader*)
{
    // The null test has to come first, since init() is called on the proxy while the arguments are
    // built.
    auto* proxy = new (std::nothrow) CCBScriptCallbackProxy();
    return proxy ? engine::autoreleaseOrRelease(proxy, proxy->init()) : nullptr;
}

// ---- [Completion callback] ----------------------------------------------------------------------

void JSCCBAnimationWrapper::animationCompleteCallback()
{
    // Both values are needed: a callback set without its function, or without a this-object, ends
    // here and no script runs.
    if (getJSCallbackFunc().isNullOrUndefined() || getJSCallbackThis().isNullOrUndefined())
        return;
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    // Rooted copies keep the function and the this-object alive for the whole call, even if the
    // script sets another callback or a collection runs meanwhile.
    JS::RootedValue callback(cx, getJSCallbackFunc());
    JS::RootedValue self(cx, getJSCallbackThis());
    // A this-value that is set but is a primitive, such as a number, becomes a null this-object.
    // The callback is still called.
    JS::RootedObject thisObj(cx, self.isObject() ? &self.toObject() : nullptr);
    JS::RootedValue rval(cx);
    // A failed call can leave no exception pending, as when the engine terminates the script, and
    // then there is nothing to report.
    if (!JS_CallFunctionValue(cx, thisObj, callback, JS::HandleValueArray::empty(), &rval) &&
        JS_IsExceptionPending(cx))
        jsb_report_pending_exception(cx);
}

// ---- [Natives] ----------------------------------------------------------------------------------

namespace {

enum class Graph { node, scene };

// load and loadScene: (file [, owner [, parent size]]) with the reader as this.
bool readGraph(JSContext* cx, unsigned argc, JS::Value* vp, Graph graph, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* reader = jsb_get_native_this<builder::CCBReader>(args);
    if (!reader)
        return jsb_fail_object(cx, __FILE__, __LINE__, native);
    if (argc < 1 || argc > 3)
        return jsb_fail_no_match_unnamed(cx);
    std::string file;
    if (!jsval_to_std_string(cx, args[0], &file))
        return jsb_fail_processing(cx, __FILE__, __LINE__, native);
    engine::Ref* owner = argc >= 2 ? jsb_get_native<engine::Ref>(args[1]) : nullptr;
    // A scene's owner must be bound; a node graph's passes as none when it is not.
    if (graph == Graph::scene && argc >= 2 && !owner)
        return jsb_fail_object(cx, __FILE__, __LINE__, native);
    engine::Size parentSize;
    // The size is converted only when all three arguments are given. Otherwise parentSize goes
    // unused, because the shorter overloads are chosen below.
    if (argc == 3 && !jsval_to_Size(cx, args[2], &parentSize))
        return jsb_fail_processing(cx, __FILE__, __LINE__, native);
    if (graph == Graph::node) {
        // The argument count picks the overload, so an owner or size left out gets the reader's
        // own default rather than a value invented here.
        engine::Node* node = argc == 3   ? reader->readNodeGraphFromFile(file.c_str(), owner, parentSize)
                             : argc == 2 ? reader->readNodeGraphFromFile(file.c_str(), owner)
                                         : reader->readNodeGraphFromFile(file.c_str());
        args.rval().set(jsb_object_to_jsval<engine::Node>(cx, node));
    } else {
        engine::Scene* scene = argc == 3
                                   ? reader->createSceneWithNodeGraphFromFile(file.c_str(), owner, parentSize)
                               : argc == 2 ? reader->createSceneWithNodeGraphFromFile(file.c_str(), owner)
                                           : reader->createSceneWithNodeGraphFromFile(file.c_str());
        args.rval().set(jsb_object_to_jsval<engine::Scene>(cx, scene));
    }
    return true;
}

} // namespace

bool js_engine_CCBReader_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Every call makes a loader, even when the name is already taken. It comes autoreleased, so
    // one that the library does not keep goes away with the pool. Failing to make one does not
    // stop the reader from being created.
    builder::NodeLoaderLibrary* library = builder::NodeLoaderLibrary::getInstance();
    // The library keeps the loader registered first under a name: later calls leave it in place.
    if (JSLayerLoader* loader = JSLayerLoader::create())
        library->registerNodeLoader("", loader);
    auto* reader = new (std::nothrow) builder::CCBReader(library);
    // Running out of memory gives the script null here, not an exception.
    if (!reader) {
        args.rval().setNull();
        return true;
    }
    // The pool takes over the creation reference before the conversion, so the reader is not
    // leaked if no script object can be made for it.
    reader->autorelease();
    args.rval().set(jsb_object_to_jsval<builder::CCBReader>(cx, reader));
    return true;
}

bool js_engine_CCBReader_readNodeGraphFromFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return readGraph(cx, argc, vp, Graph::node, __func__);
}

bool js_engine_CCBReader_createSceneWithNodeGraphFromFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return readGraph(cx, argc, vp, Graph::scene, __func__);
}

bool js_engine_CCBAnimationManager_setCompletedAnimationCallback(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* manager = jsb_get_native_this<builder::CCBAnimationManager>(args);
    if (!manager)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc < 1 || argc > 2)
        return jsb_fail_no_match_unnamed(cx);
    // The manager's own script object is handed to the wrapper as its owner.
    auto* wrapper = new (std::nothrow) JSCCBAnimationWrapper(args.thisv());
    if (!wrapper)
        return jsb_fail_alloc(cx, __func__);
    wrapper->autorelease();
    // The this-object comes first and the function second. With one argument the function is not
    // set.
    wrapper->setJSCallbackThis(args[0]);
    if (argc == 2)
        wrapper->setJSCallbackFunc(args[1]);
    manager->setAnimationCompletedCallback(
        wrapper, callfunc_selector(JSCCBAnimationWrapper::animationCompleteCallback));
    args.rval().setUndefined();
    return true;
}

// ---- [Registration] -----------------------------------------------------------------------------

void register_all_engine_builder_manual(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject ns(cx);
    // Only the namespace is bound here. The natives above are not defined by this function.
    jsb_bind_namespace(cx, global, "cc", &ns);
}
