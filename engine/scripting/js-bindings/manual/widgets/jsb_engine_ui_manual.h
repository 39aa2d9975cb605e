// The hand-written widget natives. Those of generated ccui classes are named by their classes'
// binding tables (auto/ui/), which register them; the generated header (jsb_engine_ui_auto.h)
// declares them. register_all_engine_ui_manual runs right after register_all_engine_ui and adds
// what no class table holds.
//
// Every native here has the script calling convention and, when it refuses, leaves a catchable
// exception pending. Main thread only.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"

// The register callback: run once per creation of the global object, after register_all_engine_ui.
void register_all_engine_ui_manual(JSContext* cx, JS::HandleObject global);
