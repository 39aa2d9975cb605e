// The hand-written video player natives. addEventListener is named by the class's binding table
// (auto/video/), which registers it; the generated header (jsb_engine_experimental_video_auto.h)
// declares it. register_all_engine_experimental_video_manual runs right after
// register_all_engine_experimental_video. Main thread only.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"

// The register callback: run once per creation of the global object.
void register_all_engine_experimental_video_manual(JSContext* cx, JS::HandleObject global);
