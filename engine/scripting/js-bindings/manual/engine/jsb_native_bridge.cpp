// JavaScriptObjCBridge: the registry of callable class methods, the call record and the script
// class (see jsb_native_bridge.h).
//
// Sections: [VALUES] [REGISTRY] [CALL] [SCRIPT CLASS] [REGISTRATION]
#include "jsb_native_bridge.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

#include "foundation/base/Log.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

// ---- [VALUES] -----------------------------------------------------------------------------------

JsbBridgeValue JsbBridgeValue::string(const std::string& value)
{
    JsbBridgeValue v;
    v.kind = Kind::String;
    v.text = value;
    return v;
}

// The type letter is read back by takeObject when a method registered with "@" returns this value:
// 'c' gives the script a boolean, 'i' an integer, and every other letter a float.
JsbBridgeValue JsbBridgeValue::numberOf(char type, double value)
{
    JsbBridgeValue v;
    v.kind = Kind::Number;
    v.numberType = type;
    v.number = value;
    return v;
}

// Carries no entries, only the kind. Returned from a method registered with "@", it reaches the
// script as null, the same as nil.
JsbBridgeValue JsbBridgeValue::dictionary()
{
    JsbBridgeValue v;
    v.kind = Kind::Dictionary;
    return v;
}

// Stands for a value with no script counterpart; the script receives the description as an
// ordinary string.
JsbBridgeValue JsbBridgeValue::other(const std::string& description)
{
    JsbBridgeValue v;
    v.kind = Kind::Other;
    v.text = description;
    return v;
}

// ---- [REGISTRY] ---------------------------------------------------------------------------------

namespace {

// returnType is a code that call() compares as a whole string: "v" or empty for nothing, "@" for a
// value whose kind decides, "c" or "B" for a boolean, "i" for an integer, "f" for a float.
struct JsbBridgeEntry {
    std::string returnType;
    JsbBridgeMethod method;
};

// Class name first, then method name. The map is a function-local static, built on first use, so
// code that registers methods during static initialization still finds it constructed.
std::map<std::string, std::map<std::string, JsbBridgeEntry>>& jsbBridgeRegistry()
{
    static std::map<std::string, std::map<std::string, JsbBridgeEntry>> registry;
    return registry;
}

// Checks the structure of the sequences: the high bits of a lead byte give the number of bytes
// that must follow, and each of those must have the form 10xxxxxx. A stray continuation byte such
// as 0xa9 matches no lead pattern and is refused.
bool jsbBridgeIsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xe0) == 0xc0)
            extra = 1;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3;
        else
            return false;
        // Must come before the loop below, which reads up to text[i + extra]. For the bytes c3 a9,
        // extra is 1 and 2 bytes remain, so the check passes; a lone c3 leaves 1 and fails. The
        // subtraction cannot wrap because i is below the size here.
        if (text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

void jsb_bridge_register_static_method(const std::string& className, const std::string& methodName,
                                       const std::string& returnType, JsbBridgeMethod method)
{
    // The class entry is created on its first method. Registering the same pair again replaces
    // both the return code and the method.
    jsbBridgeRegistry()[className][methodName] = JsbBridgeEntry{returnType, std::move(method)};
}

// ---- [CALL] -------------------------------------------------------------------------------------

void NativeStaticCall::takeObject(const JsbBridgeValue& object)
{
    // Chooses the return type from the value itself, for methods whose code is "@". Only the field
    // that belongs to the chosen returnType is written, so a reader must look at returnType first.
    switch (object.kind) {
    case JsbBridgeValue::Kind::Nil:
    case JsbBridgeValue::Kind::Dictionary:
        returnType = VALUE_VOID;
        break;
    case JsbBridgeValue::Kind::Number:
        if (object.numberType == 'c') {
            returnType = VALUE_BOOL;
            boolValue = object.number != 0;
        } else if (object.numberType == 'i') {
            returnType = VALUE_INT;
            intValue = static_cast<int32_t>(object.number);
        } else {
            returnType = VALUE_FLOAT;
            floatValue = static_cast<float>(object.number);
        }
        break;
    case JsbBridgeValue::Kind::String:
    case JsbBridgeValue::Kind::Other:
        returnType = VALUE_STRING;
        stringValue = object.text;
        break;
    }
}

bool NativeStaticCall::call(const std::map<std::string, JsbBridgeValue>& arguments)
{
    // An error already recorded on this call ends it before the registry is searched or a method
    // runs, and the first code is the one reported.
    if (errorCode != BRIDGE_OK)
        return false;
    if (!jsbBridgeIsUtf8(className) || !jsbBridgeIsUtf8(methodName)) {
        errorCode = BRIDGE_INVALID_ARGUMENTS;
        return false;
    }
    auto& registry = jsbBridgeRegistry();
    auto cls = registry.find(className);
    // The class is settled before the method, so an unknown class is reported as such even when
    // the method name is empty or unknown too.
    if (cls == registry.end()) {
        errorCode = BRIDGE_CLASS_NOT_FOUND;
        return false;
    }
    auto entry = cls->second.find(methodName);
    if (methodName.empty() || entry == cls->second.end()) {
        errorCode = BRIDGE_METHOD_NOT_FOUND;
        return false;
    }
    // The arguments by position; as many as there are entries, whatever the method takes.
    std::vector<JsbBridgeValue> invocation;
    for (size_t k = 0; k < arguments.size(); ++k) {
        // Looked up by built key because the map's own order is alphabetical: "argument10" sorts
        // before "argument2". A position without an entry is passed as nil.
        auto it = arguments.find("argument" + std::to_string(k));
        invocation.push_back(it != arguments.end() ? it->second : JsbBridgeValue::nil());
    }
    const std::string& code = entry->second.returnType;
    JsbBridgeValue result;
    // The caller is a native called by the script engine, so an exception must not unwind past
    // this point; it becomes an error code instead.
    try {
        result = entry->second.method(invocation);
    } catch (const std::exception& e) {
        engine::log("EXCEPTION THROW: %s", e.what());
        errorCode = BRIDGE_EXCEPTION;
        return false;
    } catch (...) {
        engine::log("EXCEPTION THROW: unknown exception");
        errorCode = BRIDGE_EXCEPTION;
        return false;
    }
    if (code == "v" || code.empty()) {
        returnType = VALUE_VOID;
        return true;
    }
    if (code == "@") {
        takeObject(result);
        return true;
    }
    // From here on result.number is read without a look at the kind, so a method registered with a
    // numeric code has to return a Number. The narrowing drops fractions: 0.5 is false here, while
    // under "@" a 'c' value of 0.5 is true.
    if (code == "c" || code == "B") {
        returnType = VALUE_BOOL;
        boolValue = static_cast<int8_t>(result.number) != 0;
        return true;
    }
    if (code == "i") {
        returnType = VALUE_INT;
        intValue = static_cast<int32_t>(result.number);
        return true;
    }
    if (code == "f") {
        returnType = VALUE_FLOAT;
        floatValue = static_cast<float>(result.number);
        return true;
    }
    engine::log("not support return type = %s", code.c_str());
    errorCode = BRIDGE_TYPE_NOT_SUPPORTED;
    return false;
}

// ---- [SCRIPT CLASS] -----------------------------------------------------------------------------

namespace {

// The native side of a bridge object: the calls carry everything, so it holds nothing.
struct JavaScriptObjCBridge {};

// Has to stay below the count given to JSCLASS_HAS_RESERVED_SLOTS in kJsbBridgeClass.
constexpr uint32_t kJsbBridgeNativeSlot = 0;

// Frees the native when its script object is collected. A slot that was never filled reads as
// null, and deleting null does nothing.
void jsbBridgeFinalize(JS::GCContext*, JSObject* obj)
{
    delete JS::GetMaybePtrFromReservedSlot<JavaScriptObjCBridge>(obj, kJsbBridgeNativeSlot);
}

// The table is positional: finalize is the seventh entry and must stay there.
const JSClassOps kJsbBridgeClassOps = {nullptr, nullptr,           nullptr, nullptr, nullptr,
                                       nullptr, jsbBridgeFinalize, nullptr, nullptr, nullptr};

const JSClass kJsbBridgeClass = {"JavaScriptObjCBridge",
                                 JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                                 &kJsbBridgeClassOps,
                                 nullptr,
                                 nullptr,
                                 nullptr};

// Filled once by register_javascript_objc_bridge. It supplies the prototype of each constructed
// object and also marks that registration is done.
JSBRoot<JSObject*>& jsbBridgePrototype()
{
    static JSBRoot<JSObject*> prototype;
    return prototype;
}

bool jsbBridgeConstructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* native = new (std::nothrow) JavaScriptObjCBridge();
    if (!native)
        return jsb_fail_out_of_memory(cx);
    JS::RootedObject proto(cx, jsbBridgePrototype().get());
    // Until the slot is set below, the finalizer cannot see the native, so a failure here has to
    // delete it by hand. Afterwards the script object owns it.
    JS::RootedObject jsobj(cx, JS_NewObjectWithGivenProto(cx, &kJsbBridgeClass, proto));
    if (!jsobj) {
        delete native;
        return false;
    }
    JS::SetReservedSlot(jsobj, kJsbBridgeNativeSlot, JS::PrivateValue(native));
    args.rval().setObject(*jsobj);
    return true;
}

bool jsbBridgeGetNativeObj(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // True for any receiver; the pointer in the slot is never handed to scripts.
    args.rval().setBoolean(true);
    return true;
}

bool jsbBridgeCallStaticMethod(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSObject* self = args.thisv().isObject() ? &args.thisv().toObject() : nullptr;
    // The class is compared before the slot is read, since an object of another class may have no
    // such slot or keep something else in it. A script can bring this about by calling the
    // function with a different "this".
    if (!self || JS::GetClass(self) != &kJsbBridgeClass ||
        !JS::GetMaybePtrFromReservedSlot<JavaScriptObjCBridge>(self, kJsbBridgeNativeSlot))
        return jsb_fail_object_call(cx, "callStaticMethod");
    // The same vp is passed on, so the callee reads the original arguments and writes the return
    // value in place.
    return js_engine_JSObjCBridge(cx, argc, vp);
}

const JSPropertySpec kJsbBridgeProperties[] = {
    JS_PSG("__nativeObj", jsbBridgeGetNativeObj, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};

const JSFunctionSpec kJsbBridgeFunctions[] = {
    JS_FN("callStaticMethod", jsbBridgeCallStaticMethod, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

} // namespace

bool js_engine_JSObjCBridge(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A refusal must leave an error the script can catch: a bare failure would end the script.
    if (argc < 2)
        return jsb_fail_count_expecting(cx, "js_engine_JSObjCBridge", argc, "at least 2");
    JSStringWrapper className(args[0], cx);
    JSStringWrapper methodName(args[1], cx);
    NativeStaticCall call(className.get(), methodName.get());

    std::map<std::string, JsbBridgeValue> arguments;
    for (unsigned i = 2; i < argc; ++i) {
        JS::HandleValue value = args[i];
        const std::string key = "argument" + std::to_string(i - 2);
        if (value.isString()) {
            JSStringWrapper text(value, cx);
            arguments[key] = JsbBridgeValue::string(text.get());
        } else if (value.isNumber()) {
            const double widened = value.isInt32() ? static_cast<double>(value.toInt32()) : value.toDouble();
            // Every number goes through float precision, integers included: 16777217 arrives as
            // 16777216. The letter is 'f' even for whole numbers, so a method that returns its
            // argument under "@" gives the script a float.
            arguments[key] = JsbBridgeValue::numberOf('f', static_cast<double>(static_cast<float>(widened)));
        } else if (value.isBoolean()) {
            // Arrays and functions are objects as well, so the branch after this one refuses them
            // too and stops converting at the first.
            arguments[key] = JsbBridgeValue::boolean(value.toBoolean());
        } else if (value.isObject()) {
            call.refuseArgumentType();
            break;
        }
    }
    if (!call.call(arguments))
        return jsb_fail_bridge_result(cx, call.errorCode);

    switch (call.returnType) {
    case NativeStaticCall::VALUE_INT:
        args.rval().setInt32(call.intValue);
        break;
    case NativeStaticCall::VALUE_FLOAT:
        args.rval().set(JS::NumberValue(static_cast<double>(call.floatValue)));
        break;
    case NativeStaticCall::VALUE_BOOL:
        args.rval().setBoolean(call.boolValue);
        break;
    case NativeStaticCall::VALUE_STRING:
        args.rval().set(c_string_to_jsval(cx, call.stringValue.data(), call.stringValue.size()));
        break;
    // VALUE_VOID ends here, so a method without a result gives null, not undefined.
    default:
        args.rval().setNull();
        break;
    }
    return true;
}

// ---- [REGISTRATION] -----------------------------------------------------------------------------

void register_javascript_objc_bridge(JSContext* cx, JS::HandleObject global)
{
    // A second call would define the class again. After a failure the root is still empty, so a
    // later call tries afresh.
    if (jsbBridgePrototype().get())
        return;
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, &kJsbBridgeClass, jsbBridgeConstructor, 0,
                                            kJsbBridgeProperties, kJsbBridgeFunctions, nullptr, nullptr));
    if (!proto) {
        // Nothing is returned to the caller, so the pending exception has to be reported here.
        jsb_report_pending_exception(cx);
        return;
    }
    jsbBridgePrototype().set(proto);
}
