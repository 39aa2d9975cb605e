// JavaScriptObjCBridge for scripts: `new JavaScriptObjCBridge().callStaticMethod(className,
// methodName, ...)` calls a class method of the application by its names. Strings, numbers and
// booleans reach the method as bridge values (numbers narrowed to 32-bit floats, booleans as
// one-byte numbers); its result comes back as an integer, a number, a boolean, a string or null.
//
// There is no object runtime here to look classes up in: only the class methods entered in the
// bridge's registry can be called, and every other name is refused with the error code of a
// class or method that does not exist. The registry starts empty: the application enters the
// class methods it offers scripts at launch, before the script runtime starts. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scripting/js-bindings/manual/jsb_js_api.h"

// A value of the bridge: what the platform's objects were (nil, strings, numbers with their
// type code, dictionaries, and any other object by its description).
struct JsbBridgeValue {
    enum class Kind { Nil, String, Number, Dictionary, Other };

    Kind kind = Kind::Nil;
    // String: the text (UTF-8). Other: the object's description.
    std::string text;
    // Number: the type code, 'c' or 'B' (boolean), 'i' (int), 'f' (float), 'd' (double), ...
    char numberType = 'f';
    double number = 0;

    static JsbBridgeValue nil() { return JsbBridgeValue(); }
    static JsbBridgeValue string(const std::string& value);
    static JsbBridgeValue numberOf(char type, double value);
    static JsbBridgeValue boolean(bool value) { return numberOf('c', value ? 1 : 0); }
    static JsbBridgeValue dictionary();
    static JsbBridgeValue other(const std::string& description);

    // The value passed where the method takes a boolean: non-zero.
    bool boolValue() const { return kind == Kind::Number && number != 0; }
};

// A class method: its arguments in order (nil for a missing one), its result. For the return
// codes "c", "B", "i" and "f" the result's number is what the method returned; for "@" the
// result is the returned object; for "v" it is not read. A method may throw to report a
// platform exception.
using JsbBridgeMethod = std::function<JsbBridgeValue(const std::vector<JsbBridgeValue>& arguments)>;

// Enters (or replaces) a class method. `returnType` is the method's return type code: "v" for
// none, "@" for an object, "c"/"B" boolean, "i" int, "f" float; other codes ("d", ...) are
// accepted here and refused after the call, as the bridge supports no other return types.
void jsb_bridge_register_static_method(const std::string& className, const std::string& methodName,
                                       const std::string& returnType, JsbBridgeMethod method);

// One call by names, with the record of its outcome.
class NativeStaticCall {
public:
    enum ErrorCode {
        BRIDGE_OK = 0,
        BRIDGE_TYPE_NOT_SUPPORTED = -1,
        BRIDGE_INVALID_ARGUMENTS = -2,
        BRIDGE_METHOD_NOT_FOUND = -3,
        BRIDGE_EXCEPTION = -4,
        BRIDGE_CLASS_NOT_FOUND = -5,
    };
    enum ValueType { VALUE_VOID = 0, VALUE_INT = 1, VALUE_FLOAT = 2, VALUE_BOOL = 3, VALUE_STRING = 4 };

    NativeStaticCall(const std::string& className, const std::string& methodName)
        : className(className), methodName(methodName)
    {
    }

    // Marks the call refused because an argument could not be passed (a script object).
    void refuseArgumentType() { errorCode = BRIDGE_TYPE_NOT_SUPPORTED; }
    // Calls the method with the arguments keyed "argument0", "argument1", ... (an absent key is a
    // nil argument; the count of entries decides how many are passed). True on success.
    bool call(const std::map<std::string, JsbBridgeValue>& arguments);

    std::string className;
    std::string methodName;
    int errorCode = BRIDGE_OK;
    ValueType returnType = VALUE_VOID;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;

private:
    void takeObject(const JsbBridgeValue& object);
};

// The register callback: the class "JavaScriptObjCBridge" on the global object. Registering
// again in the same runtime does nothing.
void register_javascript_objc_bridge(JSContext* cx, JS::HandleObject global);
// The name the application delegate registers it under.
inline void jsb_register_JavaScriptObjCBridge(JSContext* cx, JS::HandleObject global)
{
    register_javascript_objc_bridge(cx, global);
}

bool js_engine_JSObjCBridge(JSContext* cx, unsigned argc, JS::Value* vp);
