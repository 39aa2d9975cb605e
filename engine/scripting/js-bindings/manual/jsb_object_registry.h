// The object registry of the script runtime: the namespace objects (`get_or_create_js_obj`) and
// `jsb._root`, the references between script values that keep a value alive for as long as its
// owner lives, made on the script side through jsb.registerNativeRef and jsb.unregisterNativeRef
// (which the start-up scripts define), and JSCallbackWrapper, the native holder of a callback, its
// this object and one extra value, which holds them by such references.
//
// Held script values live in JSBRoot slots (traced, see jsb_roots.h) in addition to the
// script-side references the older interface relied on, because the collector moves objects:
// a native holder must be told where its values went. Main thread only.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "jsb_js_api.h"
#include "jsb_roots.h"

// ---- [Namespace objects and references] ---------------------------------------------------------

// Reads parent[name]; when undefined stores a new plain object there. Hands out the object
// found or made, null for a null (or any non-object) value. The name is one property name: a dot
// in it is part of the name.
void get_or_create_js_obj(JSContext* cx, JS::HandleObject parent, const std::string& name,
                          JS::MutableHandleObject jsObj);
// Walks a dotted path such as "jsb._root" from the runtime's global object, making what is missing
// (empty pieces are skipped). A path that is empty or ends with '.' hands out nothing: jsObj
// keeps its value.
void get_or_create_js_obj(const std::string& path, JS::MutableHandleObject jsObj);

void js_add_object_root(JS::HandleValue target);
void js_remove_object_root(JS::HandleValue target);
void js_add_object_reference(JS::HandleValue owner, JS::HandleValue target);
void js_remove_object_reference(JS::HandleValue owner, JS::HandleValue target);

// ---- [JSCallbackWrapper] ------------------------------------------------------------------------

class JSCallbackWrapper : public engine::Ref {
public:
    // Owner jsb._root.
    JSCallbackWrapper();
    explicit JSCallbackWrapper(JS::HandleValue owner);
    ~JSCallbackWrapper() override;

    // Null or undefined leaves the held value as it is.
    void setJSCallbackFunc(JS::HandleValue callback);
    void setJSCallbackThis(JS::HandleValue jsThisObj);
    void setJSExtraData(JS::HandleValue data);

    // Handles onto traced slots, valid while the wrapper lives.
    JS::HandleValue getJSCallbackFunc() const { return _jsCallback.handle(); }
    JS::HandleValue getJSCallbackThis() const { return _jsThisObj.handle(); }
    JS::HandleValue getJSExtraData() const { return _extraData.handle(); }
    JS::HandleValue getOwner() const { return _owner.handle(); }

protected:
    void replaceHeld(JSBRoot<JS::Value>& slot, JS::HandleValue value);

    JSBRoot<JS::Value> _owner;
    JSBRoot<JS::Value> _jsCallback;
    JSBRoot<JS::Value> _jsThisObj;
    JSBRoot<JS::Value> _extraData;
};
