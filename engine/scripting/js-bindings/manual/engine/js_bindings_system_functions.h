// sys.localStorage for scripts: getItem, setItem, removeItem and clear over the local-storage
// database "jsb.sqlite" in the writable path (platform/LocalStorage.h), opened when the register
// function runs and closed when the script runtime is cleaned up.
#pragma once

#include "scripting/js-bindings/manual/jsb_js_api.h"

bool JSB_localStorageGetItem(JSContext* cx, uint32_t argc, JS::Value* vp);
bool JSB_localStorageSetItem(JSContext* cx, uint32_t argc, JS::Value* vp);
bool JSB_localStorageRemoveItem(JSContext* cx, uint32_t argc, JS::Value* vp);
bool JSB_localStorageClear(JSContext* cx, uint32_t argc, JS::Value* vp);

// Replaces the global's "sys" with a new object holding "localStorage", and opens the database.
void jsb_register_system(JSContext* cx, JS::HandleObject global);
