// The hand-written web view natives: the four callback setters, named by the class's binding
// table (auto/webView/), which registers them; the generated header
// (jsb_engine_experimental_webView_auto.h) declares them.
// register_all_engine_experimental_webView_manual runs right after
// register_all_engine_experimental_webView. Main thread only.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"

// The register callback: run once per creation of the global object.
void register_all_engine_experimental_webView_manual(JSContext* cx, JS::HandleObject global);
