// sys.localStorage natives (see js_bindings_system_functions.h). Keys and values are stored as
// WTF-8, so that every script string, lone surrogates included, reads back as it was written.
#include "js_bindings_system_functions.h"

#include <string>

#include "platform/FileUtils.h"
#include "platform/LocalStorage.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"

namespace {

// Gives scripts a persistent string store through four natives that work on one database shared by
// the whole process. jsb_register_system publishes them on a new sys.localStorage object, queues
// the function below as a cleanup step and then opens the database, so registration has to run
// before a script can reach any native. Each native checks its exact argument count, converts its
// strings and only then calls the engine's storage, so a refused call leaves the stored data
// untouched.
void jsbSystemCloseStorage()
{
    engine::localStorageFree();
}

} // namespace

bool JSB_localStorageGetItem(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!(argc == 1))
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    std::string key;
    if (!jsval_to_wtf8(cx, args[0], &key))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    std::string value;
    // The returned flag, not the text, tells a missing key from a stored one: an entry holding ""
    // comes back as "", a missing key as null.
    if (engine::localStorageGetItem(key, &value)) {
        JS::Value result = wtf8_to_jsval(cx, value);
        // A stored text that is not UTF-8 (written by another program) reads as absent.
        args.rval().set(result.isString() ? result : JS::NullValue());
    } else {
        args.rval().setNull();
    }
    return true;
}

bool JSB_localStorageSetItem(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!(argc == 2))
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    std::string key, value;
    // Both conversions run before either is judged, and nothing is written unless both succeed.
    const bool keyOk = jsval_to_wtf8(cx, args[0], &key);
    const bool valueOk = jsval_to_wtf8(cx, args[1], &value);
    if (!(keyOk && valueOk))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::localStorageSetItem(key, value);
    args.rval().setUndefined();
    return true;
}

bool JSB_localStorageRemoveItem(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!(argc == 1))
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    std::string key;
    if (!jsval_to_wtf8(cx, args[0], &key))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    // No result is looked at, so the script gets undefined whether or not the key existed.
    engine::localStorageRemoveItem(key);
    args.rval().setUndefined();
    return true;
}

bool JSB_localStorageClear(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!(argc == 0))
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    engine::localStorageClear();
    args.rval().setUndefined();
    return true;
}

void jsb_register_system(JSContext* cx, JS::HandleObject global)
{
    // Both objects are rooted because a later allocation may run the collector, which could free
    // or move them.
    JS::RootedObject sys(cx, JS_NewPlainObject(cx));
    JS::RootedObject storage(cx, JS_NewPlainObject(cx));
    if (!sys || !storage)
        return;
    JS::RootedValue sysValue(cx, JS::ObjectValue(*sys));
    JS::RootedValue storageValue(cx, JS::ObjectValue(*storage));
    // A failure here returns before the database is opened and before the cleanup step is queued.
    if (!JS_SetProperty(cx, global, "sys", sysValue) ||
        !JS_SetProperty(cx, sys, "localStorage", storageValue))
        return;
    // Scripts can neither replace nor delete the four functions, though sys and localStorage
    // themselves are set as ordinary properties.
    const unsigned flags = JSPROP_READONLY | JSPROP_PERMANENT | JSPROP_ENUMERATE;
    JS_DefineFunction(cx, storage, "getItem", JSB_localStorageGetItem, 1, flags);
    JS_DefineFunction(cx, storage, "removeItem", JSB_localStorageRemoveItem, 1, flags);
    JS_DefineFunction(cx, storage, "setItem", JSB_localStorageSetItem, 2, flags);
    JS_DefineFunction(cx, storage, "clear", JSB_localStorageClear, 0, flags);

    // The flag lasts for the process, so registering again for a new global queues no second close
    // step, while the database is still opened again below.
    static bool closesAtCleanup = false;
    if (!closesAtCleanup) {
        closesAtCleanup = true;
        jsb_add_cleanup_step(jsbSystemCloseStorage);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The slash is added unconditionally: a writable path of "/data/app" gives
    // "/data/app/jsb.sqlite".
    engine::localStorageInit((files ? files->getWritablePath() : std::string()) + "/jsb.sqlite");
}
