// The hand-written natives of the extension module: control-event targets, the scroll and table
// view delegates and data sources with the table view's create, the asset manager's listener and
// jsb.loadRemoteImg. Their class tables (auto/extension/) name them, and the module's generated
// header (jsb_engine_extension_auto.h) declares them. register_all_engine_extension_manual runs
// after register_all_engine_extension and adds what no class table holds.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"

// How many cells a script data source may announce; a larger count is taken as this one.
constexpr ssize_t kJsbTableViewMaxCells = 1 << 20;

// Defines jsb.loadRemoteImg; the classes and their natives come from register_all_engine_extension.
void register_all_engine_extension_manual(JSContext* cx, JS::HandleObject global);
