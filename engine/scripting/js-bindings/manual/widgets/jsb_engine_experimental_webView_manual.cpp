// The web view's callbacks: each script function is called with (web view, URL), this bound to
// the web view's script object. The wrapper is tied to that object as its owner, so the function
// and the web view's script object stay reachable while the web view holds the callback, and no
// longer.
#include "jsb_engine_experimental_webView_manual.h"

#include <memory>
#include <string>

#include "jsb_engine_experimental_webView_auto.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "widgets/WebView.h"

namespace {

using engine::experimental::ui::WebView;

// Calls the function with (sender, url); the script's result goes to rval (undefined when the
// call fails, its exception then reported).
void callWith(JSFunctionWrapper& function, WebView* sender, const std::string& url,
              JS::MutableHandleValue rval, JSBCallbackScope& scope)
{
    JSContext* cx = scope.cx();
    JS::RootedValueArray<2> argv(cx);
    if (JSObject* jsobj = sender ? js_get_or_create_jsobject<WebView>(cx, sender) : nullptr)
        argv[0].setObject(*jsobj);
    else
        argv[0].setNull();
    argv[1].set(std_string_to_jsval(cx, url));
    rval.setUndefined();
    if (!scope.invoke(function, argv, rval))
        rval.setUndefined();
}

// The steps every setter shares: the web view of this, one argument, the wrapper. Answers the
// web view, or null after reporting (a wrong count raises an error the script can catch).
WebView* prepare(JSContext* cx, const JS::CallArgs& args, const char* name,
                 std::shared_ptr<JSFunctionWrapper>* function)
{
    auto* webView = jsb_get_native_this<WebView>(args);
    if (!webView) {
        JSB_FAIL_OBJECT(cx, name);
        return nullptr;
    }
    if (args.length() != 1) {
        jsb_fail_count(cx, name, args.length(), 1);
        return nullptr;
    }
    *function = jsb_make_callback(cx, args, args.get(0));
    return webView;
}

using Setter = void (WebView::*)(const WebView::ccWebViewCallback&);

bool setNotice(JSContext* cx, unsigned argc, JS::Value* vp, const char* name, Setter setter)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::shared_ptr<JSFunctionWrapper> function;
    WebView* webView = prepare(cx, args, name, &function);
    if (!webView)
        return false;
    if (!function) {
        (webView->*setter)(nullptr);
    } else {
        (webView->*setter)([function](WebView* sender, const std::string& url) {
            JSBCallbackScope scope;
            if (!scope.live())
                return;
            JS::RootedValue rval(scope.cx());
            callWith(*function, sender, url, &rval, scope);
        });
    }
    args.rval().setBoolean(true);
    return true;
}

} // namespace

bool jsb_engine_experimental_webView_setOnShouldStartLoading(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::shared_ptr<JSFunctionWrapper> function;
    WebView* webView =
        prepare(cx, args, "jsb_engine_experimental_webView_setOnShouldStartLoading", &function);
    if (!webView)
        return false;
    if (!function) {
        webView->setOnShouldStartLoading(nullptr);
    } else {
        webView->setOnShouldStartLoading([function](WebView* sender, const std::string& url) {
            JSBCallbackScope scope;
            if (!scope.live())
                return false;
            JS::RootedValue rval(scope.cx());
            callWith(*function, sender, url, &rval, scope);
            // Only true lets the request load: false, null, nothing returned, a thrown exception
            // and any value that is not a boolean stop it.
            return rval.isBoolean() && rval.toBoolean();
        });
    }
    args.rval().setBoolean(true);
    return true;
}

bool jsb_engine_experimental_webView_setOnDidFinishLoading(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return setNotice(cx, argc, vp, "jsb_engine_experimental_webView_setOnDidFinishLoading",
                     &WebView::setOnDidFinishLoading);
}

bool jsb_engine_experimental_webView_setOnDidFailLoading(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return setNotice(cx, argc, vp, "jsb_engine_experimental_webView_setOnDidFailLoading",
                     &WebView::setOnDidFailLoading);
}

bool jsb_engine_experimental_webView_setOnJSCallback(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return setNotice(cx, argc, vp, "jsb_engine_experimental_webView_setOnJSCallback",
                     &WebView::setOnJSCallback);
}

void register_all_engine_experimental_webView_manual(JSContext* cx, JS::HandleObject global)
{
    // The setters are registered with their class; a game that registers the hand-written part
    // alone still finds ccui.
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "ccui", &ns);
}
