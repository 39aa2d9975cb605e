// Conversions between script values and native values (see js_manual_conversions.h).
//
// Sections: [HELPERS] [WRAPPERS] [SCALARS] [STRINGS] [WTF-8] [TYPED ARRAYS] [STRUCTURES]
// [ENGINE VALUES] [STANDARD LIBRARY]
#include "js_manual_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <js/JSON.h>
#include <js/shadow/Function.h>
#include <js/shadow/Object.h>

#include "3d/Bundle3DData.h"
#include "foundation/base/LegacyString.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/base/Utils.h"
#include "foundation/events/Acceleration.h"
#include "jsb_context.h"
#include "jsb_failures.h"
#include "jsb_frame.h"
#include "jsb_job_queue.h"
#include "jsb_jsc.h"
#include "jsb_object_registry.h"
#include "jsb_report.h"
#include "platform/Device.h"
#include "renderer/GLProgram.h"
#include "renderer/RenderTypes.h"
#include "scene/AABB.h"
#include "scene/Ray.h"
#include "widgets/ResourceData.h"

// ---- [HELPERS] ----------------------------------------------------------------------------------

bool jsb_array_length(JSContext* cx, JS::HandleObject array, uint32_t* length)
{
    // A length over the cap gives false with no exception pending, and *length has been written by
    // then. Callers treat both kinds of failure alike, so they must not count on an error being
    // set.
    return JS::GetArrayLength(cx, array, length) && *length <= kJsbConversionMaxLength;
}

namespace {

// Truncated toward zero and clamped; NaN gives 0.
uint32_t jsbConvClampUint32(double d)
{
    // NaN has to go first: it compares false with everything, so it would pass both range tests
    // and reach a cast that is undefined for it. Results: 3.9 gives 3, -5 gives 0, 5000000000
    // gives 4294967295.
    if (std::isnan(d) || d <= 0.0)
        return 0;
    // Tested before the cast because converting a double beyond the target's range is undefined
    // behaviour in C++.
    if (d >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(d);
}

// A missing field reads as undefined, which converts to NaN and still counts as success. Callers
// that care ask for the field first or test the result with isnan. Getters and valueOf may run
// script code here.
bool jsbConvNumber(JSContext* cx, JS::HandleObject obj, const char* name, double* out)
{
    JS::RootedValue value(cx);
    return JS_GetProperty(cx, obj, name, &value) && JS::ToNumber(cx, value, out);
}

// Structure objects the quick way. Structure results are made on every call of the natives that
// give one (getPosition above all), and defining each field through the API costs several times
// the rest of such a call. So a structure is made as `new Object()` and given the shape that the
// same object ends with when its fields are defined the slow way, the values written straight
// into its fixed slots; the same shapes let a structure argument (one of these, or an object
// literal a script wrote) be read from its slots. Scripts see the same object either way: a
// plain object whose own enumerable, writable, permanent fields come in the same order.
//
// The blank object comes from the native behind the realm's Object, called directly as
// `Object()` (which makes what `new Object()` makes): the generic construct path around it, with
// its two realm switches, cost more than the rest of a getPosition together.
//
// Every assumption is checked on the templates when they are made (the fields are fixed slots
// 0..n-1 in order) and on each object (it is a nursery object with the blank shape of the realm
// the templates were made in, so that no write barrier is owed); the slow way runs whenever one
// does not hold.
struct JsbConvShapes {
    // The four objects are persistent roots: they keep the templates alive between calls and
    // follow them when a collection moves them. The raw native pointer beside them needs no root,
    // as it is the address of C++ code.
    JS::PersistentRooted<JSObject*> constructor; // the realm's own Object
    JSNative makeBlank = nullptr;                // its native; null: called through JS::Construct
    JS::PersistentRooted<JSObject*> blank;       // new Object() as it comes
    JS::PersistentRooted<JSObject*> made;        // the fields defined the slow way
    JS::PersistentRooted<JSObject*> literal;     // the fields as a script's {x: ..., y: ...} has them
};

// Records live until the runtime goes (a cleanup step frees them while it still works); they are
// never destroyed at exit, where their roots would outlive the runtime.
std::vector<JsbConvShapes*>& jsbConvShapeRecords()
{
    static auto* records = new std::vector<JsbConvShapes*>();
    return *records;
}

// Views the object through the layout that the engine publishes in js/shadow. The pointer is raw
// and unrooted, so it must not be held across anything that can collect.
JS::shadow::Object* jsbConvShadow(JSObject* obj)
{
    return reinterpret_cast<JS::shadow::Object*>(obj);
}

// True when the object's fields 0..n-1 are fixed slots holding 0.5, 1.5 ... in order.
bool jsbConvSlotsInOrder(JSObject* obj, size_t n)
{
    // The slot count is compared first because fields beyond the fixed slots live in separate
    // storage: reading fixedSlots()[n - 1] of an object with fewer would run past the object.
    JS::shadow::Object* shadow = jsbConvShadow(obj);
    if (shadow->numFixedSlots() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const JS::Value& slot = shadow->fixedSlots()[i];
        // For {x, y} slot 0 must hold 0.5 and slot 1 must hold 1.5. The half serves two ends: each
        // field has its own value, so a swapped order shows, and no value is whole, so none can be
        // stored as an int32 and miss the isDouble test.
        if (!slot.isDouble() || slot.toDouble() != static_cast<double>(i) + 0.5)
            return false;
    }
    return true;
}

// The native of a native function, read from its slots and confirmed by the engine; null when
// this engine build keeps it elsewhere.
JSNative jsbConvNativeOf(JSObject* function)
{
    if (!JS_ObjectIsFunction(function))
        return nullptr;
    const JS::Value& slot = reinterpret_cast<JS::shadow::Function*>(function)
                                ->fixedSlots()[JS::shadow::Function::NativeFuncOrInterpretedEnvSlot];
    // A native's address is kept as a private value, which is encoded as a double. Anything else
    // in the slot is no native pointer, and toPrivate must not be asked for it.
    if (!slot.isDouble())
        return nullptr;
    auto native = reinterpret_cast<JSNative>(slot.toPrivate());
    // The address read from the slot is compared by the engine with the function's real native, so
    // a layout that differs yields null instead of a call through a wrong pointer.
    return JS_IsNativeFunction(function, native) ? native : nullptr;
}

// A new blank object as `new Object()` makes it, in the templates' realm; false on failure.
bool jsbConvNewBlank(JSContext* cx, const JsbConvShapes& shapes, JS::MutableHandleObject out)
{
    // The array follows the calling convention of a JSNative: entry 0 is the callee on entry and
    // the result on return, entry 1 is `this`, left undefined, and no arguments follow because
    // argc is 0. It is rooted, so the new object survives until it is copied to `out`.
    if (shapes.makeBlank) {
        JS::RootedValueArray<2> call(cx); // callee, this; the result replaces the callee
        call[0].setObject(*shapes.constructor);
        if (!shapes.makeBlank(cx, 0, call.begin()) || !call[0].isObject())
            return false;
        out.set(&call[0].toObject());
        return true;
    }
    JS::RootedValue constructor(cx, JS::ObjectValue(*shapes.constructor));
    return JS::Construct(cx, constructor, JS::HandleValueArray::empty(), out);
}

// The context whose templates are gone: its cleanup freed them, and no more are made in it.
unsigned s_jsbConvClosedGeneration = 0;

// Runs as a cleanup step. The field sets still hold pointers to the deleted records afterwards;
// marking this generation closed makes quick() return null before it looks at them, and a later
// context has another generation, which makes quick() reset them.
void jsbConvForgetShapes()
{
    for (JsbConvShapes* record : jsbConvShapeRecords())
        delete record;
    jsbConvShapeRecords().clear();
    s_jsbConvClosedGeneration = jsb_context_generation();
}

// The flag is never reset, so the step is registered once for the process, however many field sets
// and contexts ask for templates.
void jsbConvAddForgetStep()
{
    static bool forgetAdded = false;
    if (!forgetAdded) {
        jsb_add_cleanup_step(jsbConvForgetShapes);
        forgetAdded = true;
    }
}

// Makes the templates of a structure in the current realm; null when the quick way does not hold
// in this engine build (the slow way then always runs) or something failed.
JsbConvShapes* jsbConvMakeShapes(JSContext* cx, const char* const* names, const JS::PropertyKey* keys,
                                 size_t n)
{
    // Asks the engine for the realm's built-in Object rather than reading the global's property of
    // that name, which a script could have replaced.
    JS::RootedObject constructor(cx);
    if (!JS_GetClassObject(cx, JSProto_Object, &constructor) || !constructor)
        return nullptr;
    JS::RootedValue constructorValue(cx, JS::ObjectValue(*constructor));
    JS::RootedObject blank(cx);
    JS::RootedObject made(cx);
    // Two objects from the same constructor: `blank` stays as it is, to recognise later blank
    // objects by shape, and `made` receives the fields.
    if (!JS::Construct(cx, constructorValue, JS::HandleValueArray::empty(), &blank) ||
        !JS::Construct(cx, constructorValue, JS::HandleValueArray::empty(), &made))
        return nullptr;
    JS::RootedId key(cx);
    std::string json = "{";
    for (size_t i = 0; i < n; ++i) {
        key = keys[i];
        const double sentinel = static_cast<double>(i) + 0.5;
        // The flags must be those that jsbConvMakeObject uses on its slow way. Attributes are part
        // of the shape, so other flags here would make quick objects differ from slow ones in what
        // a script may do with their fields.
        if (!JS_DefinePropertyById(cx, made, key, sentinel, JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return nullptr;
        // For the names x and y the text grows to {"x":0.5,"y":1.5}. The parser makes configurable
        // fields, as an object literal does, whereas those of `made` are permanent; that is why a
        // structure has two shapes to recognise.
        json += std::string(i ? "," : "") + "\"" + names[i] + "\":" + std::to_string(i) + ".5";
    }
    json += "}";
    JS::RootedValue literalValue(cx);
    JS::RootedString text(cx, JS_NewStringCopyN(cx, json.data(), json.size()));
    if (!text || !JS_ParseJSON(cx, text, &literalValue) || !literalValue.isObject())
        return nullptr;
    JS::RootedObject literal(cx, &literalValue.toObject());
    const size_t blankSlots = jsbConvShadow(blank)->numFixedSlots();
    // jsbConvMakeObject gives a blank object the shape of `made` without reallocating it. Both
    // must therefore have the same number of fixed slots, or the new shape would describe memory
    // that the object does not have.
    if (jsbConvShadow(made)->numFixedSlots() != blankSlots || !jsbConvSlotsInOrder(made, n) ||
        !jsbConvSlotsInOrder(literal, n))
        return nullptr;
    // Allocated after every check has passed, so the early returns above have nothing to free.
    // From here the record list owns it and jsbConvForgetShapes deletes it; the field set merely
    // borrows the pointer.
    auto* record = new (std::nothrow) JsbConvShapes();
    if (!record)
        return nullptr;
    record->constructor.init(cx, constructor);
    record->makeBlank = jsbConvNativeOf(constructor);
    record->blank.init(cx, blank);
    record->made.init(cx, made);
    record->literal.init(cx, literal);
    jsbConvShapeRecords().push_back(record);
    return record;
}

// The field names of a structure ({x, y}, {width, height} ...), their property keys and the
// templates of the quick way. The structure conversions run on every call of the natives that
// take or give one: the keys are pinned in the runtime on first use instead of being looked up
// from the names each time.
template <size_t N> struct JsbConvFieldSet {
    template <class... Names> explicit JsbConvFieldSet(Names... fieldNames) : names{fieldNames...} {}

    const char* names[N];
    // Plain keys that the collector is not told about. They stay valid because the atoms behind
    // them are pinned, which keeps these in place for as long as the runtime lives; a new runtime
    // needs new keys, hence the generation beside them.
    mutable JS::PropertyKey keys[N];
    // 0 stands for "not made yet", so the scheme needs live contexts to have generations other
    // than 0. The members are mutable because the field sets are const globals that fill in their
    // caches on use.
    mutable unsigned keysGeneration = 0;
    // Made on first use; null when they could not be made.
    mutable JsbConvShapes* shapes = nullptr;
    mutable JS::Realm* shapesRealm = nullptr;
    mutable unsigned shapesGeneration = 0;

    // Pins the keys in the context's runtime unless they are; false when that fails.
    bool ready(JSContext* cx) const
    {
        // The generation is stored after the last key has been pinned. If one fails halfway, the
        // set still counts as not ready and the next call starts again from the first name.
        const unsigned generation = jsb_context_generation();
        if (keysGeneration == generation)
            return true;
        for (size_t i = 0; i < N; ++i) {
            JSString* pinned = JS_AtomizeAndPinString(cx, names[i]);
            if (!pinned)
                return false;
            keys[i] = JS::PropertyKey::fromPinnedString(pinned);
        }
        keysGeneration = generation;
        return true;
    }

    // The templates of the current realm, or null for the slow way. The keys are ready.
    JsbConvShapes* quick(JSContext* cx) const
    {
        // This test has to come before `shapes` is used: after the cleanup step the pointer refers
        // to a deleted record. It also stops new persistent roots from being made in a context
        // that is shutting down.
        const unsigned generation = jsb_context_generation();
        if (s_jsbConvClosedGeneration == generation)
            return nullptr;
        // The first realm that asks keeps them (the global's, in practice); others go the slow way.
        JS::Realm* realm = JS::GetCurrentRealmOrNull(cx);
        if (shapesGeneration == generation)
            return shapesRealm == realm ? shapes : nullptr;
        // The outcome is recorded before the attempt. If the templates cannot be made, null stays
        // cached for this generation, and later calls take the slow way at once instead of trying
        // again each time.
        shapes = nullptr;
        shapesRealm = realm;
        shapesGeneration = generation;
        if (!realm)
            return nullptr;
        jsbConvAddForgetStep();
        // A failure here only means the slow way; it must not reach the caller.
        JS::AutoSaveExceptionState saved(cx);
        // Whatever exception the attempt leaves is cleared, and then `saved` puts back the state
        // found on entry. A caller with an exception already pending keeps it.
        shapes = jsbConvMakeShapes(cx, names, keys, N);
        JS_ClearPendingException(cx);
        return shapes;
    }
};

// Reads the fields as numbers, in order; the value must be an object.
template <size_t N>
bool jsbConvFields(JSContext* cx, JS::HandleValue value, const JsbConvFieldSet<N>& fields, double (&out)[N])
{
    // A value that is no object fails with no exception pending; a failure to pin the keys may
    // leave one. Callers pass the false on without telling the two apart.
    if (!value.isObject() || !fields.ready(cx))
        return false;
    if (JsbConvShapes* shapes = fields.quick(cx)) {
        // An equal shape proves that the object has exactly these fields, as plain data in slots 0
        // to N-1. So the slots can be read without lookups, and no getter can run. The raw
        // pointers stay good because nothing in this block allocates.
        JS::shadow::Object* shadow = jsbConvShadow(&value.toObject());
        if (shadow->shape == jsbConvShadow(shapes->made)->shape ||
            shadow->shape == jsbConvShadow(shapes->literal)->shape) {
            const JS::Value* slots = shadow->fixedSlots();
            size_t i = 0;
            // Stops at the first slot that holds no number. For {x: "3", y: 4} the shape matches
            // but slot 0 is a string, so i stays 0 and the slow loop below reads both fields
            // again, turning "3" into 3.
            for (; i < N && slots[i].isNumber(); ++i)
                out[i] = slots[i].toNumber();
            if (i == N)
                return true;
        }
    }
    // The slow way takes any object: inherited fields, getters and other field orders all work. A
    // missing field becomes NaN without failing, so {x: 1} read as {x, y} gives 1 and NaN and
    // returns true. Whether NaN is acceptable is for each conversion to decide.
    JS::RootedObject obj(cx, &value.toObject());
    JS::RootedId key(cx);
    JS::RootedValue field(cx);
    for (size_t i = 0; i < N; ++i) {
        key = fields.keys[i];
        if (!JS_GetPropertyById(cx, obj, key, &field) || !JS::ToNumber(cx, field, &out[i]))
            return false;
    }
    return true;
}

// Used by the strict conversions after jsbConvFields. A missing or non-numeric field is NaN by
// then, so this one test covers both {x: 1} and {x: 1, y: "abc"}.
template <size_t N> bool jsbConvAnyNaN(const double (&values)[N])
{
    for (double v : values)
        if (std::isnan(v))
            return true;
    return false;
}

// A new plain object with the given numeric fields, enumerable and permanent; null on failure.
template <size_t N>
JS::Value jsbConvMakeObject(JSContext* cx, const JsbConvFieldSet<N>& fields, const double (&values)[N])
{
    if (!fields.ready(cx))
        return JS::NullValue();
    JS::RootedObject obj(cx);
    if (JsbConvShapes* shapes = fields.quick(cx)) {
        // A failure here ends the conversion instead of falling back to the slow way, since making
        // an object failed and would most likely fail there as well.
        if (!jsbConvNewBlank(cx, *shapes, &obj))
            return JS::NullValue();
        JS::shadow::Object* shadow = jsbConvShadow(obj);
        // Both conditions are about this very object, not about the templates. When either is
        // false the object is still an ordinary empty one, and control falls through to the loop
        // below, which defines the fields on it through the API.
        if (shadow->shape == jsbConvShadow(shapes->blank)->shape && js::gc::IsInsideNursery(obj.get())) {
            // Between this line and the end of the loop nothing may allocate: a collection must
            // not meet an object whose shape and slots are only half changed. NumberValue just
            // encodes; it stores whole doubles such as 3.0 as int32, which jsbConvFields accepts
            // since it asks isNumber.
            shadow->shape = jsbConvShadow(shapes->made)->shape;
            JS::Value* slots = shadow->fixedSlots();
            for (size_t i = 0; i < N; ++i)
                slots[i] = JS::NumberValue(values[i]);
            return JS::ObjectValue(*obj);
        }
    } else {
        obj = JS_NewPlainObject(cx);
        if (!obj)
            return JS::NullValue();
    }
    JS::RootedId key(cx);
    for (size_t i = 0; i < N; ++i) {
        key = fields.keys[i];
        if (!JS_DefinePropertyById(cx, obj, key, values[i], JSPROP_ENUMERATE | JSPROP_PERMANENT))
            return JS::NullValue();
    }
    return JS::ObjectValue(*obj);
}

bool jsbConvDefine(JSContext* cx, JS::HandleObject obj, const char* name, JS::HandleValue value)
{
    return JS_DefineProperty(cx, obj, name, value, JSPROP_ENUMERATE | JSPROP_PERMANENT);
}

// The UTF-8 of a string of Latin-1 units: an ASCII unit is its own byte, the others two bytes.
void jsbConvLatin1ToUtf8(const JS::Latin1Char* units, size_t length, std::string* out)
{
    // Every unit is ORed together, so one pass without branches tells whether any has its top bit
    // set. A result below 0x80 means pure ASCII, whose Latin-1 bytes are already its UTF-8 bytes.
    JS::Latin1Char any = 0;
    for (size_t i = 0; i < length; ++i)
        any |= units[i];
    if (any < 0x80) {
        out->assign(reinterpret_cast<const char*>(units), length);
        return;
    }
    // `unit >> 7` is 1 for 0x80 to 0xFF and 0 below, so the sum is the number of extra bytes
    // needed and the string is sized once. The loop then writes exactly length + high bytes
    // through a bare pointer: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    size_t high = 0;
    for (size_t i = 0; i < length; ++i)
        high += units[i] >> 7;
    out->resize(length + high);
    char* bytes = out->data();
    for (size_t i = 0; i < length; ++i) {
        const JS::Latin1Char unit = units[i];
        if (unit < 0x80) {
            *bytes++ = static_cast<char>(unit);
        } else {
            *bytes++ = static_cast<char>(0xC0 | (unit >> 6));
            *bytes++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
}

// The exact UTF-8 of a script string: embedded NULs kept, lone surrogates as U+FFFD. Most texts
// a script passes (those of ASCII and Latin-1 characters, and numbers made text) are kept as
// Latin-1 units, written straight into `out`.
bool jsbConvUtf8(JSContext* cx, JS::HandleString str, std::string* out)
{
    // A string built by concatenation may be stored in pieces; this joins them so that the
    // characters can be read as one run. It allocates and can fail.
    JSLinearString* linear = JS_EnsureLinearString(cx, str);
    if (!linear)
        return false;
    // The std::string work may throw. It is caught here because this code is called from the
    // script engine, whose frames C++ exceptions must not pass through.
    try {
        if (JS::LinearStringHasLatin1Chars(linear)) {
            // The characters are read through a raw pointer into the script heap, so nothing below
            // may collect until they are copied. The conversion writes native memory and makes no
            // script values.
            JS::AutoCheckCannotGC nogc;
            jsbConvLatin1ToUtf8(JS::GetLatin1LinearStringChars(nogc, linear),
                                JS::GetLinearStringLength(linear), out);
            return true;
        }
        std::string text(JS::GetDeflatedUTF8StringLength(linear), '\0');
        JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(text.data(), text.size()));
        *out = std::move(text);
        return true;
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

// The array's length when the value is an array object of an acceptable length.
bool jsbConvArrayLength(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject array, uint32_t* length)
{
    if (!value.isObject())
        return false;
    // `array` is set before the check, so on failure it may hold an object that is no array.
    // Callers use it after a true result.
    array.set(&value.toObject());
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray)
        return false;
    return jsb_array_length(cx, array, length);
}

// Containers grow past this many elements as they are filled, so that a sparse array with a huge
// length reserves nothing up front.
constexpr size_t kJsbConversionReserveLimit = 65536;

// Autoreleased storage for converted elements that a caller only reads during the frame.
class JsbConversionBuffer : public engine::Ref {
public:
    // The buffer belongs to the autorelease pool once this returns: the caller frees nothing and
    // must not keep the address beyond the pool's next drain. Null means that memory ran out.
    static JsbConversionBuffer* create(size_t bytes)
    {
        auto* buffer = new (std::nothrow) JsbConversionBuffer();
        if (!buffer)
            return nullptr;
        // At least one byte is allocated, so an empty script array still gives a data pointer that
        // is not null.
        buffer->_data.reset(new (std::nothrow) unsigned char[bytes > 0 ? bytes : 1]);
        if (!buffer->_data) {
            delete buffer;
            return nullptr;
        }
        buffer->autorelease();
        return buffer;
    }
    void* data() { return _data.get(); }

private:
    std::unique_ptr<unsigned char[]> _data;
};

} // namespace

// ---- [WRAPPERS] ---------------------------------------------------------------------------------

JSStringWrapper::JSStringWrapper(JS::HandleString str, JSContext* cx)
{
    set(str, cx);
}

// Takes the text when the value is a string and otherwise leaves the wrapper empty. Numbers and
// objects are not converted, so making a wrapper never runs script code.
JSStringWrapper::JSStringWrapper(JS::HandleValue value, JSContext* cx)
{
    set(value, cx);
}

void JSStringWrapper::set(JS::HandleString str, JSContext* cx)
{
    // Dropped first so that every early return below leaves the wrapper empty instead of still
    // holding the previous text.
    _buffer.reset();
    if (!cx)
        cx = jsb_context();
    if (!cx || !str)
        return;
    // The encoded copy is owned by the wrapper and does not depend on the script string
    // afterwards. A failure is shown by the null buffer alone: the exception is cleared so that it
    // does not surface in some later, unrelated call.
    _buffer = JS_EncodeStringToUTF8(cx, str);
    if (!_buffer)
        JS_ClearPendingException(cx);
}

void JSStringWrapper::set(JS::HandleValue value, JSContext* cx)
{
    _buffer.reset();
    if (!value.isString())
        return;
    if (!cx)
        cx = jsb_context();
    // Without a context there is nothing to root the string with, so this has to be tested here
    // even though the overload called below tests it too.
    if (!cx)
        return;
    JS::RootedString str(cx, value.toString());
    set(str, cx);
}

// Keeps `this` and the function reachable for the wrapper's life by recording references to them
// from an owner object, here jsb._root. If that object cannot be had, _owner stays empty and no
// references are recorded.
JSFunctionWrapper::JSFunctionWrapper(JSContext* cx, JS::HandleObject jsthis, JS::HandleValue fval)
{
    _jsthis.set(jsthis);
    _fval.set(fval);
    JS::RootedObject root(cx);
    get_or_create_js_obj("jsb._root", &root);
    if (root)
        _owner.set(JS::ObjectValue(*root));
    if (_owner.get().isNullOrUndefined())
        return;
    // The conditions for adding are mirrored in the destructor, which removes one reference for
    // each one added here. Change both together, or references are left behind or taken away
    // twice.
    if (jsthis) {
        JS::RootedValue thisVal(cx, JS::ObjectValue(*jsthis));
        js_add_object_reference(_owner.handle(), thisVal);
    }
    if (!fval.isNullOrUndefined())
        js_add_object_reference(_owner.handle(), fval);
}

// As above, but the references hang from the given owner, so they last no longer than the script
// object that the callback belongs to. A null or undefined owner records none.
JSFunctionWrapper::JSFunctionWrapper(JSContext* cx, JS::HandleObject jsthis, JS::HandleValue fval,
                                     JS::HandleValue owner)
{
    _jsthis.set(jsthis);
    _fval.set(fval);
    _owner.set(owner);
    if (owner.isNullOrUndefined())
        return;
    if (jsthis) {
        JS::RootedValue thisVal(cx, JS::ObjectValue(*jsthis));
        js_add_object_reference(owner, thisVal);
    }
    if (!fval.isNullOrUndefined())
        js_add_object_reference(owner, fval);
}

JSFunctionWrapper::~JSFunctionWrapper()
{
    // After a restart the slots were emptied with the old runtime: nothing left to undo.
    JSContext* cx = jsb_context();
    if (!cx || _owner.get().isNullOrUndefined())
        return;
    // Reads the same members that the constructors stored and takes away the references they
    // added, under the same conditions. _jsthis and _fval are not changed by invoke, so the pairs
    // match.
    if (JSObject* jsthis = _jsthis.get()) {
        JS::RootedValue thisVal(cx, JS::ObjectValue(*jsthis));
        js_remove_object_reference(_owner.handle(), thisVal);
    }
    if (!_fval.get().isNullOrUndefined())
        js_remove_object_reference(_owner.handle(), _fval.handle());
}

bool JSFunctionWrapper::invoke(const JS::HandleValueArray& args, JS::MutableHandleValue rval)
{
    JSContext* cx = jsb_context();
    // Returns false without calling when there is no context or global, or when the function is
    // undefined; rval is left as it came.
    if (!cx || !jsb_global() || _fval.get().isUndefined())
        return false;
    // Native code may call this with no realm entered, so the global's realm is entered for the
    // call.
    JSAutoRealm realm(cx, jsb_global());
    // Copied into local roots because the called script may drop the last hold on this wrapper and
    // destroy it. No member is touched after the call.
    JS::RootedObject jsthis(cx, _jsthis.get());
    JS::RootedValue fval(cx, _fval.get());
    const bool ok = JS_CallFunctionValue(cx, jsthis, fval, args, rval);
    // The exception is reported here and not left pending: the caller is often native code that
    // has no script frame to pass it to. The boolean tells it that the call failed.
    if (!ok)
        jsb_report_pending_exception(cx);
    // Lets queued jobs, such as promise reactions, run after the call, and does so when the call
    // threw as well. rval is the caller's rooted handle, so its value survives whatever these jobs
    // do.
    ScriptJobQueue::checkpoint(cx);
    return ok;
}

bool JSFunctionWrapper::invoke(unsigned int argc, JS::Value* argv, JS::MutableHandleValue rval)
{
    // The values at argv must already be rooted by the caller: fromMarkedLocation takes that on
    // trust and roots nothing itself.
    return invoke(JS::HandleValueArray::fromMarkedLocation(argc, argv), rval);
}

// ---- [SCALARS] ----------------------------------------------------------------------------------

bool jsval_to_int32(JSContext* cx, JS::HandleValue value, int32_t* ret)
{
    // ToNumber accepts more than numbers: "12", true and null convert, and an object's valueOf may
    // run. undefined and unparsable text become NaN and are refused, with no exception pending and
    // *ret untouched.
    double d = 0.0;
    if (!JS::ToNumber(cx, value, &d) || std::isnan(d))
        return false;
    *ret = engine::utils::clampToInt(d);
    return true;
}

bool jsval_to_uint32(JSContext* cx, JS::HandleValue value, uint32_t* ret)
{
    // Negative input becomes 0 here, whereas jsval_to_uint wraps it round. The two are not
    // interchangeable for a script that passes -1 as "all bits set".
    double d = 0.0;
    if (!JS::ToNumber(cx, value, &d) || std::isnan(d))
        return false;
    *ret = jsbConvClampUint32(d);
    return true;
}

bool jsval_to_uint16(JSContext* cx, JS::HandleValue value, uint16_t* ret)
{
    // Two steps with different rules: the value is first clamped to 32 bits, then cut to its low
    // 16. So -1 gives 0, 65537 gives 1, and 5000000000 gives 65535.
    uint32_t wide = 0;
    if (!jsval_to_uint32(cx, value, &wide))
        return false;
    *ret = static_cast<uint16_t>(wide & 0xffffu);
    return true;
}

bool jsval_to_int(JSContext* cx, JS::HandleValue value, int* ret)
{
    int32_t number = 0;
    if (!jsval_to_int32(cx, value, &number))
        return false;
    *ret = number;
    return true;
}

bool jsval_to_uint(JSContext* cx, JS::HandleValue value, unsigned int* ret)
{
    // Goes through the signed conversion and reinterprets the bits, so -1 gives 4294967295.
    int32_t number = 0;
    if (!jsval_to_int32(cx, value, &number))
        return false;
    *ret = static_cast<unsigned int>(number);
    return true;
}

bool jsval_to_ushort(JSContext* cx, JS::HandleValue value, unsigned short* ret)
{
    uint16_t number = 0;
    if (!jsval_to_uint16(cx, value, &number))
        return false;
    *ret = number;
    return true;
}

bool jsval_to_ssize(JSContext* cx, JS::HandleValue value, ssize_t* ret)
{
    // Unlike its neighbours this one writes *ret on failure too, as 0.
    int32_t number = 0;
    const bool ok = jsval_to_int32(cx, value, &number);
    *ret = ok ? number : 0;
    return ok;
}

bool jsval_to_opaque(JSContext* cx, JS::HandleValue value, void** ret)
{
    // Handles wider than 32 bits arrive as whole doubles (see opaque_to_jsval).
    if (value.isDouble()) {
        // Whole doubles up to 2^53 in magnitude are exact, so the cast returns the very handle
        // that opaque_to_jsval stored. Fractions, NaN and larger values fall through to the 32-bit
        // conversion below, which refuses NaN.
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
            *ret = reinterpret_cast<void*>(static_cast<intptr_t>(d));
            return true;
        }
    }
    int32_t number = 0;
    if (!jsval_to_int32(cx, value, &number))
        return false;
    *ret = reinterpret_cast<void*>(static_cast<intptr_t>(number));
    return true;
}

bool jsval_to_long(JSContext*, JS::HandleValue value, long* ret)
{
    // Stricter than jsval_to_int32: strings, booleans and objects are refused instead of being
    // converted, so no script code can run and the context is not needed.
    if (!ret)
        return false;
    if (value.isInt32()) {
        *ret = value.toInt32();
        return true;
    }
    if (value.isDouble() && !std::isnan(value.toDouble())) {
        *ret = engine::utils::clampToInt(value.toDouble());
        return true;
    }
    return false;
}

bool jsval_to_ulong(JSContext* cx, JS::HandleValue value, unsigned long* ret)
{
    // The signed value is cut to 32 bits before it is widened again: -1 gives 4294967295 even
    // where unsigned long has 64 bits.
    long number = 0;
    if (!ret || !jsval_to_long(cx, value, &number))
        return false;
    *ret = static_cast<uint32_t>(number);
    return true;
}

bool jsval_to_long_long(JSContext* cx, JS::HandleValue value, long long* ret)
{
    // Works on text because a double cannot hold every 64-bit integer; it is the counterpart of
    // long_long_to_jsval, which gives a decimal string. Digits are read up to the first other
    // character: "12px" gives 12, and "abc" gives 0 and still succeeds.
    JS::RootedString str(cx, value.isString() ? value.toString() : JS::ToString(cx, value));
    std::string text;
    if (!str || !jsbConvUtf8(cx, str, &text))
        return false;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The negative side reaches one further, to 2^63, because the smallest long long has no
    // positive counterpart.
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    unsigned long long magnitude = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Tells whether magnitude * 10 + digit would pass the limit, without computing it. With
        // the positive limit ...807 and 922337203685477580 read so far, digit 7 gives (...807 - 7)
        // / 10 = 922337203685477580, which still fits; digit 8 gives ...579, so the value
        // saturates. Later digits are then consumed without effect.
        if (saturated || magnitude > (limit - digit) / 10)
            saturated = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (saturated)
        magnitude = limit;
    // A magnitude of 2^63 gets a branch of its own further down: it does not fit a positive long
    // long, so it cannot be cast first and negated afterwards.
    if (!negative)
        *ret = static_cast<long long>(magnitude);
    else if (magnitude == 9223372036854775808ULL)
        *ret = std::numeric_limits<long long>::min();
    else
        *ret = -static_cast<long long>(magnitude);
    return true;
}

JS::Value int32_to_jsval(JSContext*, int32_t number)
{
    return JS::Int32Value(number);
}

JS::Value uint32_to_jsval(JSContext*, uint32_t number)
{
    // From 2147483648 upwards the value is passed as a double; as an int32 it would show up
    // negative in the script.
    if (number <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return JS::Int32Value(static_cast<int32_t>(number));
    return JS::DoubleValue(static_cast<double>(number));
}

JS::Value uint_to_jsval(JSContext* cx, unsigned int number)
{
    return uint32_to_jsval(cx, number);
}

JS::Value ushort_to_jsval(JSContext*, unsigned short number)
{
    return JS::Int32Value(number);
}

// long and ssize_t are 64 bits wide here: values outside the int32 range become numbers rather
// than being cut to their low 32 bits.
JS::Value long_to_jsval(JSContext*, long number)
{
    return JS::NumberValue(static_cast<double>(number));
}

JS::Value ssize_to_jsval(JSContext*, ssize_t number)
{
    return JS::NumberValue(static_cast<double>(number));
}

JS::Value opaque_to_jsval(JSContext*, void* pointer)
{
    // Small addresses become int32 values and larger ones doubles, exact up to 2^53 in magnitude.
    // jsval_to_opaque takes both forms back.
    return JS::NumberValue(static_cast<double>(reinterpret_cast<intptr_t>(pointer)));
}

JS::Value long_long_to_jsval(JSContext* cx, long long number)
{
    // Given to scripts as decimal text, since a script number would round values beyond 2^53. Null
    // means that the string could not be made.
    const std::string text = std::to_string(number);
    JSString* str = JS_NewStringCopyN(cx, text.data(), text.size());
    return str ? JS::StringValue(str) : JS::NullValue();
}

// ---- [STRINGS] ----------------------------------------------------------------------------------

bool jsval_to_std_string(JSContext* cx, JS::HandleValue value, std::string* ret)
{
    // Limited to strings and numbers so that ToString below cannot call an object's toString.
    // Booleans, null and undefined are refused with no exception pending.
    if (!value.isString() && !value.isNumber())
        return false;
    JS::RootedString str(cx, JS::ToString(cx, value));
    return str && jsbConvUtf8(cx, str, ret);
}

bool jsval_to_charptr(JSContext* cx, JS::HandleValue value, const char** ret)
{
    // Takes any value that ToString accepts, so null arrives as the text "null" and undefined as
    // "undefined", and an object's toString may run.
    JS::RootedString str(cx, JS::ToString(cx, value));
    if (!str)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_string);
    std::string text;
    if (!jsbConvUtf8(cx, str, &text))
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_string);
    engine::__String* holder = nullptr;
    try {
        // The pointer handed out points into this holder's own copy of the text and is good only
        // as long as the holder lives. The caller does not free it, and must copy the text to keep
        // it.
        holder = engine::__String::create(text);
    } catch (const std::exception&) {
        holder = nullptr;
    }
    if (!holder)
        return JSB_FAIL_LOGGED(cx, jsb_fail_string_from_utf8);
    *ret = holder->getCString();
    return true;
}

JS::Value c_string_to_jsval(JSContext* cx, const char* utf8, size_t length)
{
    // Null in, null out: a missing text stays different from an empty one, which becomes "" below.
    if (!utf8)
        return JS::NullValue();
    if (length == kJsbStringUntilNul)
        length = std::strlen(utf8);
    // Has to be settled before decoding, because a result of zero units is taken further down as a
    // sign that the text could not be decoded.
    if (length == 0)
        return JS_GetEmptyStringValue(cx);
    if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
        return JS::NullValue();
    // Callers may be native code outside any realm, and a new string needs one. Before there is a
    // global, the caller's current realm is used.
    mozilla::Maybe<JSAutoRealm> realm;
    if (jsb_global())
        realm.emplace(cx, jsb_global());
    int units = 0;
    std::unique_ptr<char16_t[]> utf16(
        engine::UnicodeUtils::utf8ToNewUtf16(utf8, static_cast<int>(length), &units));
    // Text that the decoder rejects becomes null instead of raising an error. Containers built
    // from such texts hold null in that place.
    if (!utf16 || units <= 0)
        return JS::NullValue();
    JSString* str = JS_NewUCStringCopyN(cx, utf16.get(), static_cast<size_t>(units));
    return str ? JS::StringValue(str) : JS::NullValue();
}

JS::Value charptr_to_jsval(JSContext* cx, const char* str)
{
    return c_string_to_jsval(cx, str, kJsbStringUntilNul);
}

JS::Value std_string_to_jsval(JSContext* cx, const std::string& text)
{
    // The size is passed on, so a NUL inside the text does not end it as it does in
    // charptr_to_jsval.
    return c_string_to_jsval(cx, text.data(), text.size());
}

// ---- [WTF-8] ------------------------------------------------------------------------------------

bool jsval_to_wtf8(JSContext* cx, JS::HandleValue value, std::string* ret)
{
    if (!value.isString() && !value.isNumber())
        return false;
    JS::RootedString str(cx, JS::ToString(cx, value));
    if (!str)
        return false;
    try {
        // All strings are widened to 16-bit units first, so the loop below handles one format.
        // JS_CopyStringChars needs the target sized to the string's exact length.
        std::u16string units(JS_GetStringLength(str), u'\0');
        if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(units.data(), units.size()), str))
            return false;
        std::string text;
        text.reserve(units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            // A pair such as D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and ++i
            // consumes the second half. A D800 on its own goes through the three-byte branch and
            // comes out as ED A0 80, which strict UTF-8 has no place for but wtf8_to_jsval reads
            // back.
            uint32_t c = units[i];
            // A surrogate pair is one character; a lone surrogate stays the code point it is.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else if (c < 0x800) {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (c >> 18));
                text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        *ret = std::move(text);
        return true;
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

JS::Value wtf8_to_jsval(JSContext* cx, const std::string& text)
{
    std::u16string units;
    try {
        // Enough for any input: a sequence of one to three bytes gives one unit, and one of four
        // bytes gives two.
        units.reserve(text.size());
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        for (size_t i = 0; i < size;) {
            const unsigned lead = bytes[i];
            size_t length = 0;
            uint32_t c = 0;
            uint32_t least = 0;
            // The lead byte fixes the sequence length, its payload bits and `least`, the smallest
            // code point that needs that length. 80 to C1 and F5 to FF never start a valid
            // sequence and end the conversion with null.
            if (lead < 0x80) {
                length = 1;
                c = lead;
            } else if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                c = lead & 0x1F;
                least = 0x80;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                c = lead & 0x0F;
                least = 0x800;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                c = lead & 0x07;
                least = 0x10000;
            } else {
                return JS::NullValue();
            }
            // i is below size here, so the subtraction cannot wrap. It keeps a sequence cut off at
            // the end of the text from being read past it.
            if (size - i < length)
                return JS::NullValue();
            for (size_t k = 1; k < length; ++k) {
                if ((bytes[i + k] & 0xC0) != 0x80)
                    return JS::NullValue();
                c = (c << 6) | (bytes[i + k] & 0x3F);
            }
            // Rejects longer spellings of a shorter character, such as E0 80 80, which decodes to
            // 0 where at least 0x800 is required. It also rejects values past the Unicode range:
            // F4 90 80 80 gives 0x110000. Surrogate code points are let through on purpose, as
            // jsval_to_wtf8 writes them.
            if (c < least || c > 0x10FFFF)
                return JS::NullValue();
            // The reverse of the pairing in jsval_to_wtf8: 0x1F600 less 0x10000 is 0xF600, whose
            // upper bits give D83D and whose lower ten bits give DE00.
            if (c >= 0x10000) {
                units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(c);
            }
            i += length;
        }
    } catch (const std::exception&) {
        return JS::NullValue();
    }
    if (units.empty())
        return JS_GetEmptyStringValue(cx);
    JSString* str = JS_NewUCStringCopyN(cx, units.data(), units.size());
    return str ? JS::StringValue(str) : JS::NullValue();
}

// ---- [TYPED ARRAYS] -----------------------------------------------------------------------------

bool JSB_jsval_typedarray_to_dataptr(JSContext* cx, JS::HandleValue value, int32_t* count, void** data,
                                     JS::Scalar::Type expected)
{
    JS::RootedObject jsobj(cx);
    // null and undefined come out as a null object and are refused here; other primitives are
    // wrapped and then fail the array tests below.
    const bool isObject = JS_ValueToObject(cx, value, &jsobj) && jsobj;
    if (!isObject)
        return JSB_FAIL_LOGGED(cx, jsb_fail_value_to_object);

    if (JS_IsTypedArrayObject(jsobj)) {
        const size_t length = JS_GetTypedArrayLength(jsobj);
        if (!(length <= static_cast<size_t>(std::numeric_limits<int32_t>::max())))
            return JSB_FAIL_LOGGED(cx, jsb_fail_typed_array_size);
        *count = static_cast<int32_t>(length);
        // The element type must match exactly: a Uint8ClampedArray does not pass for Uint8. *count
        // is already written by now, so it means nothing after a false result.
        if (!(JS_GetArrayBufferViewType(jsobj) == expected))
            return JSB_FAIL_LOGGED(cx, jsb_fail_typed_array_type);
        switch (expected) {
        case JS::Scalar::Int8:
        case JS::Scalar::Uint8:
        case JS::Scalar::Int16:
        case JS::Scalar::Uint16:
        case JS::Scalar::Int32:
        case JS::Scalar::Uint32:
        case JS::Scalar::Float32: {
            // `nogc` guards up to the return and no further. The pointer leads into the script
            // array's own memory, which for small arrays may lie inside an object that a
            // collection moves, so the caller must finish with *data before running script code or
            // allocating script values.
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            *data = JS_GetArrayBufferViewData(jsobj, &shared, nogc);
            return true;
        }
        default:
            return JSB_FAIL_LOGGED(cx, jsb_fail_typed_array_kind);
        }
    }

    bool isArray = false;
    if (JS::IsArrayObject(cx, jsobj, &isArray) && isArray) {
        // Plain arrays are accepted for the three 32-bit element types alone; that is why the
        // buffer size and the offsets below use a fixed 4.
        const bool integers = expected == JS::Scalar::Int32 || expected == JS::Scalar::Uint32;
        if (!(integers || expected == JS::Scalar::Float32))
            return JSB_FAIL_LOGGED(cx, jsb_fail_typed_array_kind);
        uint32_t length = 0;
        if (!jsb_array_length(cx, jsobj, &length))
            return JSB_FAIL_LOGGED(cx, jsb_fail_not_typed_array);
        JsbConversionBuffer* buffer = JsbConversionBuffer::create(static_cast<size_t>(length) * 4);
        if (!buffer)
            return JSB_FAIL_LOGGED(cx, jsb_fail_typed_array_kind);
        // Converted before the buffer's address is handed out: element getters may collect, but
        // the buffer is native memory and stays put.
        auto* words = static_cast<unsigned char*>(buffer->data());
        // The length was read once, so elements added by a getter are ignored. Those that vanish
        // read as undefined and so become NaN: 0 in the integer forms, NaN in the float form.
        for (uint32_t i = 0; i < length; ++i) {
            JS::RootedValue element(cx);
            double d = 0.0;
            if (!JS_GetElement(cx, jsobj, i, &element) || !JS::ToNumber(cx, element, &d))
                return JSB_FAIL_LOGGED(cx, jsb_fail_not_typed_array);
            // Each branch copies with memcpy because the storage is an array of bytes, not of the
            // element type.
            if (expected == JS::Scalar::Int32) {
                const int32_t word = std::isnan(d) ? 0 : engine::utils::clampToInt(d);
                std::memcpy(words + i * 4, &word, 4);
            } else if (expected == JS::Scalar::Uint32) {
                const uint32_t word = jsbConvClampUint32(d);
                std::memcpy(words + i * 4, &word, 4);
            } else {
                const float word = static_cast<float>(d);
                std::memcpy(words + i * 4, &word, 4);
            }
        }
        *count = static_cast<int32_t>(length);
        *data = buffer->data();
        return true;
    }

    return JSB_FAIL_LOGGED(cx, jsb_fail_not_typed_array);
}

bool JSB_get_arraybufferview_dataptr(JSContext* cx, JS::HandleValue value, int32_t* count, void** data)
{
    JS::RootedObject jsobj(cx);
    const bool isObject = JS_ValueToObject(cx, value, &jsobj) && jsobj;
    if (!isObject)
        return JSB_FAIL_LOGGED(cx, jsb_fail_value_to_object);
    // Accepts typed arrays of every kind and DataView, since the caller wants raw bytes. *count is
    // in bytes, not elements: a Float32Array of 3 gives 12. The pointer is subject to the same
    // limits as in the function above.
    if (!JS_IsArrayBufferViewObject(jsobj))
        return JSB_FAIL_LOGGED(cx, jsb_fail_not_buffer_view);
    const size_t bytes = JS_GetArrayBufferViewByteLength(jsobj);
    if (!(bytes <= static_cast<size_t>(std::numeric_limits<int32_t>::max())))
        return JSB_FAIL_LOGGED(cx, jsb_fail_not_buffer_view);
    JS::AutoCheckCannotGC nogc;
    bool shared = false;
    *data = JS_GetArrayBufferViewData(jsobj, &shared, nogc);
    *count = static_cast<int32_t>(bytes);
    return true;
}

// ---- [STRUCTURES] -------------------------------------------------------------------------------

namespace {
// The order of the names is the order of the values in every v[] and values[] below and of the
// fields that scripts see. Reordering a set means changing each conversion that uses it. Each set
// has its own keys and templates, and Vec4 and Quaternion share one.
const JsbConvFieldSet<2> kJsbXY{"x", "y"};
const JsbConvFieldSet<3> kJsbXYZ{"x", "y", "z"};
const JsbConvFieldSet<4> kJsbXYZW{"x", "y", "z", "w"};
const JsbConvFieldSet<2> kJsbSize{"width", "height"};
const JsbConvFieldSet<4> kJsbRect{"x", "y", "width", "height"};
const JsbConvFieldSet<3> kJsbRGB{"r", "g", "b"};
const JsbConvFieldSet<4> kJsbRGBA{"r", "g", "b", "a"};
const JsbConvFieldSet<2> kJsbBlend{"src", "dst"};
const JsbConvFieldSet<4> kJsbAccel{"x", "y", "z", "timestamp"};
const JsbConvFieldSet<6> kJsbAffine{"a", "b", "c", "d", "tx", "ty"};

uint8_t jsbConvColorByte(double d)
{
    // Clamped at zero from below, then cut to the low byte: -5 gives 0, 255 stays 255, 300 gives
    // 44. NaN, and with it a missing channel, gives 0.
    return static_cast<uint8_t>(jsbConvClampUint32(d) & 0xffu);
}
} // namespace

bool jsval_to_Vec2(JSContext* cx, JS::HandleValue value, engine::Vec2* ret)
{
    // Refuses NaN, so both fields must be present and numeric. *ret is written after the checks,
    // so a failed conversion leaves it alone.
    double v[2];
    if (!jsbConvFields(cx, value, kJsbXY, v) || jsbConvAnyNaN(v))
        return false;
    ret->x = static_cast<float>(v[0]);
    ret->y = static_cast<float>(v[1]);
    return true;
}

bool jsval_to_point(JSContext* cx, JS::HandleValue value, engine::Vec2* ret)
{
    // The lenient twin of jsval_to_Vec2: a missing field passes through as NaN instead of failing.
    // Choose between the two by whether {x: 1} should be refused.
    double v[2];
    if (!jsbConvFields(cx, value, kJsbXY, v))
        return false;
    ret->x = static_cast<float>(v[0]);
    ret->y = static_cast<float>(v[1]);
    return true;
}

bool jsval_to_Vec3(JSContext* cx, JS::HandleValue value, engine::Vec3* ret)
{
    double v[3];
    if (!jsbConvFields(cx, value, kJsbXYZ, v) || jsbConvAnyNaN(v))
        return false;
    ret->x = static_cast<float>(v[0]);
    ret->y = static_cast<float>(v[1]);
    ret->z = static_cast<float>(v[2]);
    return true;
}

namespace {

// The named {x, y, z} properties of a value-struct object, all read before any is converted (a
// getter of a later one may run script code): every conversion needs all of them.
template <size_t N>
bool jsbConvVec3Fields(JSContext* cx, JS::HandleValue value, const char* const (&names)[N],
                       engine::Vec3 (&out)[N])
{
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    // One rooted slot per field: the values read first must survive collections caused by the
    // getters read after them.
    JS::RootedValueArray<N> fields(cx);
    for (size_t i = 0; i < N; ++i) {
        if (!JS_GetProperty(cx, obj, names[i], fields[i]))
            return false;
    }
    // There is no early exit, so every part is converted even after one has failed. `out` may then
    // be partly filled; the callers copy from it only when the result is true.
    bool ok = true;
    for (size_t i = 0; i < N; ++i)
        ok &= jsval_to_Vec3(cx, fields[i], &out[i]);
    return ok;
}

} // namespace

bool jsval_to_Ray(JSContext* cx, JS::HandleValue value, engine::Ray* ret)
{
    static const char* const names[] = {"origin", "direction"};
    engine::Vec3 parts[2];
    if (!jsbConvVec3Fields(cx, value, names, parts))
        return false;
    ret->set(parts[0], parts[1]);
    return true;
}

bool jsval_to_OBB(JSContext* cx, JS::HandleValue value, engine::OBB* ret)
{
    // The position of each name here is its index in parts below. The extentX, extentY and extentZ
    // vectors are taken from the script as they are, not worked out from the axes and extents.
    static const char* const names[] = {"center",  "xAxis",   "yAxis",   "zAxis",
                                        "extents", "extentX", "extentY", "extentZ"};
    engine::Vec3 parts[8];
    if (!jsbConvVec3Fields(cx, value, names, parts))
        return false;
    ret->center = parts[0];
    ret->xAxis = parts[1];
    ret->yAxis = parts[2];
    ret->zAxis = parts[3];
    ret->extents = parts[4];
    ret->extentX = parts[5];
    ret->extentY = parts[6];
    ret->extentZ = parts[7];
    return true;
}

bool jsval_to_Vec4(JSContext* cx, JS::HandleValue value, engine::Vec4* ret)
{
    double v[4];
    if (!jsbConvFields(cx, value, kJsbXYZW, v) || jsbConvAnyNaN(v))
        return false;
    ret->x = static_cast<float>(v[0]);
    ret->y = static_cast<float>(v[1]);
    ret->z = static_cast<float>(v[2]);
    ret->w = static_cast<float>(v[3]);
    return true;
}

bool jsval_to_Quaternion(JSContext* cx, JS::HandleValue value, engine::Quaternion* ret)
{
    // The same fields and NaN rule as Vec4. The four numbers are stored as given, without
    // normalising them.
    double v[4];
    if (!jsbConvFields(cx, value, kJsbXYZW, v) || jsbConvAnyNaN(v))
        return false;
    ret->x = static_cast<float>(v[0]);
    ret->y = static_cast<float>(v[1]);
    ret->z = static_cast<float>(v[2]);
    ret->w = static_cast<float>(v[3]);
    return true;
}

bool jsval_to_Size(JSContext* cx, JS::HandleValue value, engine::Size* ret)
{
    double v[2];
    if (!jsbConvFields(cx, value, kJsbSize, v))
        return false;
    ret->width = static_cast<float>(v[0]);
    ret->height = static_cast<float>(v[1]);
    return true;
}

bool jsval_to_Rect(JSContext* cx, JS::HandleValue value, engine::Rect* ret)
{
    // Scripts see a rectangle as a flat {x, y, width, height}, while the native one nests origin
    // and size. Missing fields become NaN here, as in jsval_to_Size.
    double v[4];
    if (!jsbConvFields(cx, value, kJsbRect, v))
        return false;
    ret->origin.x = static_cast<float>(v[0]);
    ret->origin.y = static_cast<float>(v[1]);
    ret->size.width = static_cast<float>(v[2]);
    ret->size.height = static_cast<float>(v[3]);
    return true;
}

bool jsval_to_Color3B(JSContext* cx, JS::HandleValue value, engine::Color3B* ret)
{
    double v[3];
    if (!jsbConvFields(cx, value, kJsbRGB, v))
        return false;
    *ret = engine::Color3B(jsbConvColorByte(v[0]), jsbConvColorByte(v[1]), jsbConvColorByte(v[2]));
    return true;
}

bool jsval_to_Color4B(JSContext* cx, JS::HandleValue value, engine::Color4B* ret)
{
    // A missing `a` becomes 0, that is, fully transparent. jsval_to_Color4B_opaque exists for
    // callers that want {r, g, b} to mean an opaque colour.
    double v[4];
    if (!jsbConvFields(cx, value, kJsbRGBA, v))
        return false;
    *ret = engine::Color4B(jsbConvColorByte(v[0]), jsbConvColorByte(v[1]), jsbConvColorByte(v[2]),
                           jsbConvColorByte(v[3]));
    return true;
}

bool jsval_to_Color4B_opaque(JSContext* cx, JS::HandleValue value, engine::Color4B* ret)
{
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    bool hasAlpha = false;
    // Asks whether the property exists, not what it holds: {r: 1, g: 2, b: 3} gets alpha 255, but
    // with a: undefined added it takes the four-channel way and gets alpha 0. An inherited `a`
    // counts as well.
    if (!JS_HasProperty(cx, obj, "a", &hasAlpha))
        return false;
    if (hasAlpha)
        return jsval_to_Color4B(cx, value, ret);
    engine::Color3B rgb;
    if (!jsval_to_Color3B(cx, value, &rgb))
        return false;
    *ret = engine::Color4B(rgb.r, rgb.g, rgb.b, 255);
    return true;
}

bool jsval_to_Color4F(JSContext* cx, JS::HandleValue value, engine::Color4F* ret)
{
    // Scripts give channels from 0 to 255 for this type too; the division brings them to 0 to 1.
    // Nothing is clamped: 510 gives 2.0.
    double v[4];
    if (!jsbConvFields(cx, value, kJsbRGBA, v))
        return false;
    *ret = engine::Color4F(static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f,
                           static_cast<float>(v[2]) / 255.0f, static_cast<float>(v[3]) / 255.0f);
    return true;
}

bool jsval_to_BlendFunc(JSContext* cx, JS::HandleValue value, engine::BlendFunc* ret)
{
    // The factors are unsigned, so they go through the uint32 clamp: negative or missing ones
    // become 0.
    double v[2];
    if (!jsbConvFields(cx, value, kJsbBlend, v))
        return false;
    ret->src = jsbConvClampUint32(v[0]);
    ret->dst = jsbConvClampUint32(v[1]);
    return true;
}

bool jsval_to_Acceleration(JSContext* cx, JS::HandleValue value, engine::Acceleration* ret)
{
    // The native fields take the doubles without narrowing, which keeps the timestamp's precision.
    double v[4];
    if (!jsbConvFields(cx, value, kJsbAccel, v))
        return false;
    ret->x = v[0];
    ret->y = v[1];
    ret->z = v[2];
    ret->timestamp = v[3];
    return true;
}

bool jsval_to_AffineTransform(JSContext* cx, JS::HandleValue value, engine::AffineTransform* ret)
{
    JS::RootedObject obj(cx);
    // Primitives are wrapped into objects here, whereas jsbConvFields would refuse them. null and
    // undefined give no object and fail.
    if (!JS_ValueToObject(cx, value, &obj) || !obj)
        return false;
    JS::RootedValue objVal(cx, JS::ObjectValue(*obj));
    double v[6];
    if (!jsbConvFields(cx, objVal, kJsbAffine, v))
        return false;
    ret->a = static_cast<float>(v[0]);
    ret->b = static_cast<float>(v[1]);
    ret->c = static_cast<float>(v[2]);
    ret->d = static_cast<float>(v[3]);
    ret->tx = static_cast<float>(v[4]);
    ret->ty = static_cast<float>(v[5]);
    return true;
}

bool jsval_to_Mat4(JSContext* cx, JS::HandleValue value, engine::Mat4* ret)
{
    if (!value.isObject())
        return false;
    JS::RootedObject array(cx, &value.toObject());
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray)
        return false;
    uint32_t length = 0;
    // Read without the length cap used elsewhere, because at most 16 elements are visited however
    // long the array is.
    if (!JS::GetArrayLength(cx, array, &length))
        return false;
    // Warned, not thrown: the conversion goes on, and a native that then succeeds must not
    // return with an exception pending.
    if (length != 16)
        JS::WarnUTF8(cx, "array length error: %u, was expecting 16", length);
    // A shorter array leaves the remaining entries of ret->m as the caller had them, and so does
    // an element whose getter throws. Callers that may get short arrays should start from a matrix
    // with known contents.
    for (uint32_t i = 0; i < length && i < 16; ++i) {
        JS::RootedValue element(cx);
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        // Elements are not converted: "1", null and a hole in the array all refuse the matrix. The
        // entries before the refused one have been written by then.
        if (!element.isNumber()) {
            jsb_fail_matrix_element(cx);
            return false;
        }
        ret->m[i] = static_cast<float>(element.toNumber());
    }
    return true;
}

bool jsval_to_FontDefinition(JSContext* cx, JS::HandleValue value, engine::FontDefinition* ret)
{
    JS::RootedObject obj(cx);
    if (!JS_ValueToObject(cx, value, &obj))
        return false;
    // null and undefined pass JS_ValueToObject without error but give no object, so they need this
    // test of their own.
    if (!obj)
        return JSB_FAIL_LOGGED(cx, jsb_fail_not_object);

    // A failed lookup counts as "not there", and the field then keeps its default.
    auto has = [&](const char* name) {
        bool found = false;
        return JS_HasProperty(cx, obj, name, &found) && found;
    };
    auto number = [&](const char* name, double* out) { return jsbConvNumber(cx, obj, name, out); };
    // The field may be any value that turns into an object. jsval_to_Color3B then reads r, g and
    // b, missing ones as 0.
    auto colour = [&](const char* name, engine::Color3B* out) {
        JS::RootedValue field(cx);
        JS::RootedObject fieldObj(cx);
        if (!JS_GetProperty(cx, obj, name, &field) || !JS_ValueToObject(cx, field, &fieldObj) || !fieldObj)
            return false;
        JS::RootedValue fieldVal(cx, JS::ObjectValue(*fieldObj));
        return jsval_to_Color3B(cx, fieldVal, out);
    };

    // Defaults are written before anything is read, so a definition that is used again does not
    // keep an earlier shadow, stroke or fill colour. When the function returns false, *ret is left
    // partly filled.
    ret->_shadow._shadowEnabled = false;
    ret->_stroke._strokeEnabled = false;
    ret->_fontFillColor = engine::Color3B::WHITE;

    JS::RootedValue field(cx);
    if (!JS_GetProperty(cx, obj, "fontName", &field))
        return false;
    std::string fontName;
    // A missing, empty or non-string name falls back to Arial; numbers are not turned into names.
    ret->_fontName = field.isString() && jsval_to_std_string(cx, field, &fontName) && !fontName.empty()
                         ? fontName
                         : std::string("Arial");

    double d = 0.0;
    ret->_fontSize = 32;
    if (has("fontSize")) {
        // Present but not numeric is not an error: {fontSize: "big"} gives NaN and so size 0,
        // whereas leaving the field out gives 32. NaN is sorted out before clampToInt, here and
        // for both alignments below.
        if (!number("fontSize", &d))
            return false;
        ret->_fontSize = std::isnan(d) ? 0 : engine::utils::clampToInt(d);
    }
    ret->_alignment = static_cast<engine::TextHAlignment>(0);
    if (has("textAlign")) {
        if (!number("textAlign", &d))
            return false;
        ret->_alignment =
            static_cast<engine::TextHAlignment>(std::isnan(d) ? 0 : engine::utils::clampToInt(d));
    }
    ret->_vertAlignment = static_cast<engine::TextVAlignment>(0);
    if (has("verticalAlign")) {
        if (!number("verticalAlign", &d))
            return false;
        ret->_vertAlignment =
            static_cast<engine::TextVAlignment>(std::isnan(d) ? 0 : engine::utils::clampToInt(d));
    }
    if (has("fillStyle") && !colour("fillStyle", &ret->_fontFillColor))
        return false;
    // The two sizes count only as a pair. With one of them missing, _dimensions keeps what the
    // caller had in it.
    if (has("boundingWidth") && has("boundingHeight")) {
        double w = 0.0, h = 0.0;
        if (!number("boundingWidth", &w) || !number("boundingHeight", &h))
            return false;
        ret->_dimensions = engine::Size(static_cast<float>(w), static_cast<float>(h));
    }
    if (has("shadowEnabled")) {
        if (!JS_GetProperty(cx, obj, "shadowEnabled", &field))
            return false;
        ret->_shadow._shadowEnabled = JS::ToBoolean(field);
        // The shadow's details are filled in and read only when it is enabled. The defaults are
        // offset 5 by 5, blur 1 and opacity 1; the offset is replaced only when both of its parts
        // are given.
        if (ret->_shadow._shadowEnabled) {
            ret->_shadow._shadowOffset = engine::Size(5.0f, 5.0f);
            ret->_shadow._shadowBlur = 1.0f;
            ret->_shadow._shadowOpacity = 1.0f;
            if (has("shadowOffsetX") && has("shadowOffsetY")) {
                double x = 0.0, y = 0.0;
                if (!number("shadowOffsetX", &x) || !number("shadowOffsetY", &y))
                    return false;
                ret->_shadow._shadowOffset = engine::Size(static_cast<float>(x), static_cast<float>(y));
            }
            if (has("shadowBlur")) {
                if (!number("shadowBlur", &d))
                    return false;
                ret->_shadow._shadowBlur = static_cast<float>(d);
            }
            if (has("shadowOpacity")) {
                if (!number("shadowOpacity", &d))
                    return false;
                ret->_shadow._shadowOpacity = static_cast<float>(d);
            }
        }
    }
    // The stroke comes last, so a missing or false strokeEnabled ends the conversion with success.
    // The _strokeEnabled flag was already cleared at the top.
    if (!has("strokeEnabled"))
        return true;
    if (!JS_GetProperty(cx, obj, "strokeEnabled", &field))
        return false;
    if (!JS::ToBoolean(field))
        return true;
    ret->_stroke._strokeEnabled = true;
    ret->_stroke._strokeSize = 1.0f;
    ret->_stroke._strokeColor = engine::Color3B::BLUE;
    if (has("strokeStyle") && !colour("strokeStyle", &ret->_stroke._strokeColor))
        return false;
    if (has("lineWidth")) {
        if (!number("lineWidth", &d))
            return false;
        ret->_stroke._strokeSize = static_cast<float>(d);
    }
    return true;
}

JS::Value Vec2_to_jsval(JSContext* cx, const engine::Vec2& v)
{
    // Floats widen to doubles exactly, so a script sees the float's true value: 0.1f reads as
    // about 0.10000000149 and does not equal the script's 0.1.
    const double values[] = {v.x, v.y};
    return jsbConvMakeObject(cx, kJsbXY, values);
}

JS::Value point_to_jsval(JSContext* cx, const engine::Vec2& v)
{
    return Vec2_to_jsval(cx, v);
}

JS::Value Vec3_to_jsval(JSContext* cx, const engine::Vec3& v)
{
    const double values[] = {v.x, v.y, v.z};
    return jsbConvMakeObject(cx, kJsbXYZ, values);
}

JS::Value Vec4_to_jsval(JSContext* cx, const engine::Vec4& v)
{
    const double values[] = {v.x, v.y, v.z, v.w};
    return jsbConvMakeObject(cx, kJsbXYZW, values);
}

JS::Value Quaternion_to_jsval(JSContext* cx, const engine::Quaternion& q)
{
    const double values[] = {q.x, q.y, q.z, q.w};
    return jsbConvMakeObject(cx, kJsbXYZW, values);
}

JS::Value Size_to_jsval(JSContext* cx, const engine::Size& v)
{
    const double values[] = {v.width, v.height};
    return jsbConvMakeObject(cx, kJsbSize, values);
}

JS::Value ResourceData_to_jsval(JSContext* cx, const engine::ResourceData& data)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj)
        return JS::NullValue();
    JS::RootedValue type(cx, JS::Int32Value(data.type));
    JS::RootedValue file(cx, std_string_to_jsval(cx, data.file));
    JS::RootedValue plist(cx, std_string_to_jsval(cx, data.plist));
    // Set as ordinary properties, so a script can delete or redefine them, unlike the permanent
    // fields of the structures made by jsbConvMakeObject. A text that cannot be decoded shows up
    // as null.
    if (!JS_SetProperty(cx, obj, "type", type) || !JS_SetProperty(cx, obj, "file", file) ||
        !JS_SetProperty(cx, obj, "plist", plist))
        return JS::NullValue();
    return JS::ObjectValue(*obj);
}

JS::Value Rect_to_jsval(JSContext* cx, const engine::Rect& v)
{
    const double values[] = {v.origin.x, v.origin.y, v.size.width, v.size.height};
    return jsbConvMakeObject(cx, kJsbRect, values);
}

JS::Value Color3B_to_jsval(JSContext* cx, const engine::Color3B& v)
{
    // The casts are written out because C++ forbids an implicit integer-to-double conversion
    // inside braces when the value is not a constant.
    const double values[] = {double(v.r), double(v.g), double(v.b)};
    return jsbConvMakeObject(cx, kJsbRGB, values);
}

JS::Value Color4B_to_jsval(JSContext* cx, const engine::Color4B& v)
{
    const double values[] = {double(v.r), double(v.g), double(v.b), double(v.a)};
    return jsbConvMakeObject(cx, kJsbRGBA, values);
}

JS::Value Color4F_to_jsval(JSContext* cx, const engine::Color4F& v)
{
    // Truncated, not rounded: 0.5 gives 127.5 and so 127, which jsval_to_Color4F reads back as 127
    // / 255, about 0.498. A colour can lose a little on each round trip.
    const double values[] = {std::trunc(v.r * 255.0f), std::trunc(v.g * 255.0f), std::trunc(v.b * 255.0f),
                             std::trunc(v.a * 255.0f)};
    return jsbConvMakeObject(cx, kJsbRGBA, values);
}

JS::Value AffineTransform_to_jsval(JSContext* cx, const engine::AffineTransform& t)
{
    const double values[] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    return jsbConvMakeObject(cx, kJsbAffine, values);
}

JS::Value BlendFunc_to_jsval(JSContext* cx, const engine::BlendFunc& v)
{
    const double values[] = {double(v.src), double(v.dst)};
    return jsbConvMakeObject(cx, kJsbBlend, values);
}

JS::Value Uniform_to_jsval(JSContext* cx, const engine::Uniform* uniform)
{
    if (!uniform)
        return JS::NullValue();
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj)
        return JS::NullValue();
    // The values are rooted one by one before any property is defined, because making the name or
    // defining a field can collect.
    JS::RootedValue location(cx, JS::Int32Value(uniform->location));
    JS::RootedValue size(cx, JS::Int32Value(uniform->size));
    JS::RootedValue type(cx, uint32_to_jsval(cx, uniform->type));
    JS::RootedValue name(cx, std_string_to_jsval(cx, uniform->name));
    if (!jsbConvDefine(cx, obj, "location", location) || !jsbConvDefine(cx, obj, "size", size) ||
        !jsbConvDefine(cx, obj, "type", type) || !jsbConvDefine(cx, obj, "name", name))
        return JS::NullValue();
    return JS::ObjectValue(*obj);
}

JS::Value MeshVertexAttrib_to_jsval(JSContext* cx, const engine::MeshVertexAttrib& attrib)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj)
        return JS::NullValue();
    JS::RootedValue size(cx, JS::Int32Value(attrib.size));
    JS::RootedValue type(cx, uint32_to_jsval(cx, attrib.type));
    JS::RootedValue slot(cx, JS::Int32Value(attrib.vertexAttrib));
    JS::RootedValue bytes(cx, JS::Int32Value(attrib.attribSizeBytes));
    if (!jsbConvDefine(cx, obj, "size", size) || !jsbConvDefine(cx, obj, "type", type) ||
        !jsbConvDefine(cx, obj, "vertexAttrib", slot) || !jsbConvDefine(cx, obj, "attribSizeBytes", bytes))
        return JS::NullValue();
    return JS::ObjectValue(*obj);
}

JS::Value Acceleration_to_jsval(JSContext* cx, const engine::Acceleration* v)
{
    if (!v)
        return JS::NullValue();
    // Enters the global's realm itself, so native code can call it from outside any realm.
    // Vec2_to_jsval and its like leave that to their callers.
    mozilla::Maybe<JSAutoRealm> realm;
    if (jsb_global())
        realm.emplace(cx, jsb_global());
    const double values[] = {v->x, v->y, v->z, v->timestamp};
    return jsbConvMakeObject(cx, kJsbAccel, values);
}

JS::Value Mat4_to_jsval(JSContext* cx, const engine::Mat4& v)
{
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 16));
    if (!array)
        return JS::NullValue();
    // The elements keep the order of v.m, the one jsval_to_Mat4 reads. If one cannot be stored,
    // the loop stops and the array made so far is returned.
    for (uint32_t i = 0; i < 16; ++i) {
        JS::RootedValue element(cx, JS::NumberValue(static_cast<double>(v.m[i])));
        if (!JS_SetElement(cx, array, i, element))
            break;
    }
    return JS::ObjectValue(*array);
}

JS::Value FontDefinition_to_jsval(JSContext* cx, const engine::FontDefinition& t)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj)
        return JS::NullValue();
    JS::RootedValue field(cx);
    bool ok = true;
    // Each value goes into the rooted `field` as soon as it is made, since defining it may
    // collect. After the first failure `ok` turns the remaining definitions into no-ops and the
    // result is null. The names are those that jsval_to_FontDefinition reads.
    auto define = [&](const char* name, const JS::Value& value) {
        field = value;
        ok = ok && jsbConvDefine(cx, obj, name, field);
    };
    define("fontName", std_string_to_jsval(cx, t._fontName));
    define("fontSize", JS::Int32Value(t._fontSize));
    define("textAlign", JS::Int32Value(static_cast<int32_t>(t._alignment)));
    define("verticalAlign", JS::Int32Value(static_cast<int32_t>(t._vertAlignment)));
    define("fillStyle", Color3B_to_jsval(cx, t._fontFillColor));
    define("boundingWidth", JS::NumberValue(static_cast<double>(t._dimensions.width)));
    define("boundingHeight", JS::NumberValue(static_cast<double>(t._dimensions.height)));
    define("shadowEnabled", JS::BooleanValue(t._shadow._shadowEnabled));
    // The offset is stored as a size: its width is the X offset and its height the Y offset, as in
    // the reading direction.
    define("shadowOffsetX", JS::NumberValue(static_cast<double>(t._shadow._shadowOffset.width)));
    define("shadowOffsetY", JS::NumberValue(static_cast<double>(t._shadow._shadowOffset.height)));
    define("shadowBlur", JS::NumberValue(static_cast<double>(t._shadow._shadowBlur)));
    define("shadowOpacity", JS::NumberValue(static_cast<double>(t._shadow._shadowOpacity)));
    define("strokeEnabled", JS::BooleanValue(t._stroke._strokeEnabled));
    define("strokeStyle", Color3B_to_jsval(cx, t._stroke._strokeColor));
    define("lineWidth", JS::NumberValue(static_cast<double>(t._stroke._strokeSize)));
    return ok ? JS::ObjectValue(*obj) : JS::NullValue();
}

// ---- [ENGINE VALUES] ----------------------------------------------------------------------------

namespace {

JS::Value jsbConvValueElement(JSContext* cx, const engine::Value& value);

// `element` decides what a value without content becomes: undefined inside a container, null when
// it is the whole result. Containers recurse through the public functions, which come back here
// for each of their elements.
JS::Value jsbConvValue(JSContext* cx, const engine::Value& value, bool element)
{
    switch (value.getType()) {
    case engine::Value::Type::INTEGER:
        return JS::Int32Value(value.asInt());
    case engine::Value::Type::FLOAT:
    case engine::Value::Type::DOUBLE:
        return JS::NumberValue(value.asDouble());
    case engine::Value::Type::BOOLEAN:
        return JS::BooleanValue(value.asBool());
    case engine::Value::Type::STRING: {
        const std::string text = value.asString();
        return c_string_to_jsval(cx, text.data(), text.size());
    }
    case engine::Value::Type::VECTOR:
        return ValueVector_to_jsval(cx, value.asValueVector());
    case engine::Value::Type::MAP:
        return ValueMap_to_jsval(cx, value.asValueMap());
    case engine::Value::Type::INT_KEY_MAP:
        return ValueMapIntKey_to_jsval(cx, value.asIntKeyMap());
    default:
        return element ? JS::UndefinedValue() : JS::NullValue();
    }
}

JS::Value jsbConvValueElement(JSContext* cx, const engine::Value& value)
{
    return jsbConvValue(cx, value, true);
}

// Values one conversion visits at most. A graph whose objects share sub-objects is walked once per
// path to each of them (a chain of objects each naming the next twice is 2^depth walks), so the
// walk stops at this budget instead of taking exponential time.
constexpr size_t kJsbConversionMaxValues = 100000;

// One conversion's walk through a script object graph. `path` holds the containers being
// converted, outermost first (rooted by their frames, so a moving collection keeps them current):
// a reference back to one of them is dropped the way a container past the depth cap is.
struct JsbConvWalkState {
    explicit JsbConvWalkState(const char* name) : conversion(name) {}
    const char* conversion;
    // Holds addresses of the frames' roots, not object pointers, so a comparison sees an object's
    // current address even after a collection has moved it. There is one place for each depth from
    // 0 to the cap.
    const JS::RootedObject* path[kJsbConversionMaxDepth + 1] = {};
    int pathLength = 0;
    size_t visited = 0;
    // Stops the whole walk: the container loops test it, and each level then returns false. It is
    // set when the budget is spent and, in a whole conversion, by cut().
    bool exhausted = false;
    // Whether a container past the depth cap or a reference back along the path refuses the
    // whole conversion instead of being dropped; `refused` tells that it happened.
    bool whole = false;
    bool refused = false;

    // Looks at the ancestors alone. An object that is reachable twice side by side is no cycle and
    // is converted twice, each time counting against the budget.
    bool onPath(JSObject* obj) const
    {
        for (int i = 0; i < pathLength; ++i)
            if (path[i]->get() == obj)
                return true;
        return false;
    }
    // Counts one more value; false once the budget is spent (logged the first time).
    bool visit()
    {
        // Once spent, the budget stays spent, so the message is logged once however many levels
        // are still unwinding.
        if (exhausted)
            return false;
        if (++visited <= kJsbConversionMaxValues)
            return true;
        exhausted = true;
        engine::log("%s: more than %zu values (a shared object counts once per reference), not converted",
                    conversion, kJsbConversionMaxValues);
        return false;
    }
    // A container that cannot be kept: dropped, or the end of a whole conversion (logged).
    bool cut()
    {
        // Always returns false so that the caller can return it directly. In the ordinary mode
        // that drops just this element; in the whole mode it ends the walk. If the budget ran out
        // first, `refused` stays false and the budget's message is the only one.
        if (whole && !exhausted) {
            exhausted = true;
            refused = true;
            engine::log("%s: the value nests deeper than %d levels or refers to itself, refused", conversion,
                        kJsbConversionMaxDepth);
        }
        return false;
    }
};

// Keeps a container on the walk's path while its elements are converted.
class JsbConvPathEntry {
public:
    // Takes the address of the root, so the entry must be declared after it in the same frame: it
    // is then destroyed first, and the path never points to a root that is gone.
    JsbConvPathEntry(JsbConvWalkState& walk, const JS::RootedObject& obj) : _walk(walk)
    {
        // Guards the fixed array. An entry that was not pushed must not be popped either, which is
        // what _pushed remembers.
        _pushed = walk.pathLength <= kJsbConversionMaxDepth;
        if (_pushed)
            walk.path[walk.pathLength++] = &obj;
    }
    ~JsbConvPathEntry()
    {
        if (_pushed)
            --_walk.pathLength;
    }
    JsbConvPathEntry(const JsbConvPathEntry&) = delete;
    JsbConvPathEntry& operator=(const JsbConvPathEntry&) = delete;

private:
    JsbConvWalkState& _walk;
    bool _pushed;
};

bool jsbConvToValueVector(JSContext* cx, JS::HandleValue value, engine::ValueVector* ret, int depth,
                          JsbConvWalkState& walk);
bool jsbConvToValueMap(JSContext* cx, JS::HandleValue value, engine::ValueMap* ret, int depth,
                       JsbConvWalkState& walk);
bool jsbConvToValueMapIntKey(JSContext* cx, JS::HandleValue value, engine::ValueMapIntKey* ret, int depth,
                             JsbConvWalkState& walk);

// The element rules shared by vectors and maps: false when the value gives no element.
bool jsbConvElement(JSContext* cx, JS::HandleValue value, engine::Value* out, int depth,
                    JsbConvWalkState& walk)
{
    // Counted before the type is looked at, so values that give no element, such as null, use up
    // the budget too. A huge array of nulls therefore ends as well.
    if (!walk.visit())
        return false;
    if (value.isString()) {
        std::string text;
        if (!jsval_to_std_string(cx, value, &text))
            return false;
        *out = engine::Value(text);
        return true;
    }
    // Script numbers do not tell integers from fractions here: 3 is stored as the double 3.0.
    if (value.isNumber()) {
        *out = engine::Value(value.toNumber());
        return true;
    }
    if (value.isBoolean()) {
        *out = engine::Value(value.toBoolean());
        return true;
    }
    // null, undefined, symbols and the like give no element, and the container goes on without
    // them.
    if (!value.isObject())
        return false;
    // `depth` is that of the container holding this value, 0 for the outermost, and a nested one
    // is converted at depth + 1. So the deepest container allowed sits at the cap, which is also
    // the last place in walk.path.
    if (depth >= kJsbConversionMaxDepth)
        return walk.cut();
    JS::RootedObject obj(cx, &value.toObject());
    // For an object `a` with a.self = a, `a` is on the path while its fields are read, so the
    // reference back is cut here instead of recursing until the depth cap.
    if (walk.onPath(obj))
        return walk.cut();
    bool isArray = false;
    if (!JS::IsArrayObject(cx, obj, &isArray))
        return false;
    if (isArray) {
        // Filled locally and moved out only when complete, so a walk that is stopped leaves no
        // half-filled container in *out.
        engine::ValueVector nested;
        if (!jsbConvToValueVector(cx, value, &nested, depth + 1, walk))
            return false;
        *out = engine::Value(std::move(nested));
        return true;
    }
    // Every object that is not an array is read as a map of its own enumerable properties; that
    // includes functions and class instances.
    engine::ValueMap nested;
    if (!jsbConvToValueMap(cx, value, &nested, depth + 1, walk))
        return false;
    *out = engine::Value(std::move(nested));
    return true;
}

bool jsbConvToValueVector(JSContext* cx, JS::HandleValue value, engine::ValueVector* ret, int depth,
                          JsbConvWalkState& walk)
{
    JS::RootedObject array(cx);
    uint32_t length = 0;
    if (!jsbConvArrayLength(cx, value, &array, &length))
        return false;
    JsbConvPathEntry onPath(walk, array);
    for (uint32_t i = 0; i < length && !walk.exhausted; ++i) {
        JS::RootedValue element(cx);
        // An element whose getter throws is skipped and its exception cleared. Elements that give
        // nothing are skipped too, so the positions close up: [1, null, 2] gives two values.
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        engine::Value converted;
        if (jsbConvElement(cx, element, &converted, depth, walk))
            ret->push_back(std::move(converted));
        else
            JS_ClearPendingException(cx);
    }
    // Skipped elements do not make the vector fail; a stopped walk does, so the false travels up
    // through every level.
    return !walk.exhausted;
}

// Walks the own enumerable properties; `visit` gets each id and its value.
template <class Visit> bool jsbConvWalk(JSContext* cx, JS::HandleObject obj, Visit visit)
{
    // The names are collected before any value is read. A property that a getter deletes in the
    // meantime reads as undefined, and one that it adds is not visited.
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    if (!JS_Enumerate(cx, obj, &ids))
        return false;
    for (size_t i = 0; i < ids.length(); ++i) {
        JS::RootedId id(cx, ids[i]);
        JS::RootedValue element(cx);
        // A throwing getter ends the walk with its exception still pending, unlike in arrays,
        // where the element is skipped.
        if (!JS_GetPropertyById(cx, obj, id, &element))
            return false;
        visit(id, element);
    }
    return true;
}

bool jsbConvToValueMap(JSContext* cx, JS::HandleValue value, engine::ValueMap* ret, int depth,
                       JsbConvWalkState& walk)
{
    // null and undefined count as an empty map and succeed. The vector conversion refuses them.
    if (value.isNullOrUndefined())
        return true;
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    JsbConvPathEntry onPath(walk, obj);
    const bool walked = jsbConvWalk(cx, obj, [&](JS::HandleId id, JS::HandleValue element) {
        // `visit` cannot stop the enumeration, so a spent walk is let run out here without doing
        // more. Names that are array indexes have integer ids and are left out: {1: "a", b: "c"}
        // gives just b, while the integer-key version gives just 1.
        if (walk.exhausted || !id.isString())
            return;
        JS::RootedString name(cx, id.toString());
        std::string key;
        engine::Value converted;
        // Two different names can have the same UTF-8, because lone surrogates all become U+FFFD.
        // The first one met is kept.
        if (!jsbConvUtf8(cx, name, &key) || ret->count(key))
            return;
        if (jsbConvElement(cx, element, &converted, depth, walk))
            ret->emplace(std::move(key), std::move(converted));
        else
            JS_ClearPendingException(cx);
    });
    return walked && !walk.exhausted;
}

bool jsbConvToValueMapIntKey(JSContext* cx, JS::HandleValue value, engine::ValueMapIntKey* ret, int depth,
                             JsbConvWalkState& walk)
{
    if (value.isNullOrUndefined())
        return true;
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    JsbConvPathEntry onPath(walk, obj);
    const bool walked = jsbConvWalk(cx, obj, [&](JS::HandleId id, JS::HandleValue element) {
        // The counterpart of the string-key version: it keeps the names with integer ids and
        // passes over the rest.
        if (walk.exhausted || !id.isInt() || ret->count(id.toInt()))
            return;
        engine::Value converted;
        if (jsbConvElement(cx, element, &converted, depth, walk))
            ret->emplace(id.toInt(), std::move(converted));
        else
            JS_ClearPendingException(cx);
    });
    return walked && !walk.exhausted;
}

// Converts into a fresh container and adds it to *ret only when the whole walk succeeded, so a
// conversion stopped at the budget leaves *ret as it was. Keys already in *ret stay as they were.
template <class Container, class Convert>
bool jsbConvWhole(JSContext* cx, JS::HandleValue value, Container* ret, const char* name, Convert convert,
                  bool* refused = nullptr)
{
    try {
        JsbConvWalkState walk(name);
        // Passing `refused` is what selects the strict mode, in which a cycle or too much depth
        // fails the conversion instead of dropping the element.
        walk.whole = refused != nullptr;
        Container converted;
        const bool convertedWhole = convert(cx, value, &converted, 0, walk);
        // Written before the result is looked at, so a caller can tell a refused value from
        // another failure after a false return.
        if (refused)
            *refused = walk.refused;
        if (!convertedWhole)
            return false;
        // An empty target takes the new container over as a whole. Otherwise a vector appends its
        // elements, and a map inserts the entries whose keys are not there yet.
        if (ret->empty())
            *ret = std::move(converted);
        else if constexpr (std::is_same_v<Container, engine::ValueVector>)
            ret->insert(ret->end(), std::make_move_iterator(converted.begin()),
                        std::make_move_iterator(converted.end()));
        else
            ret->insert(std::make_move_iterator(converted.begin()), std::make_move_iterator(converted.end()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

JS::Value Value_to_jsval(JSContext* cx, const engine::Value& value)
{
    return jsbConvValue(cx, value, false);
}

JS::Value ValueVector_to_jsval(JSContext* cx, const engine::ValueVector& v)
{
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JS::NullValue();
    uint32_t index = 0;
    for (const engine::Value& element : v) {
        JS::RootedValue converted(cx, jsbConvValueElement(cx, element));
        // If an element cannot be stored, the loop ends and the shorter array is returned.
        if (!JS_SetElement(cx, array, index++, converted))
            break;
    }
    return JS::ObjectValue(*array);
}

JS::Value ValueMap_to_jsval(JSContext* cx, const engine::ValueMap& v)
{
    // The map is given to scripts as an array object with named properties. Plain names do not
    // count as elements, so its length stays 0 and scripts have to go through its keys.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JS::NullValue();
    for (const auto& entry : v) {
        if (entry.first.empty())
            continue;
        JS::RootedValue converted(cx, jsbConvValueElement(cx, entry.second));
        JS::RootedValue nameVal(cx, std_string_to_jsval(cx, entry.first));
        JS::RootedId id(cx);
        // JS_ValueToId turns a name that is an array index into that index: the key "3" becomes
        // element 3 and makes the length 4. An entry whose name cannot be decoded or set is left
        // out, and the others are still added.
        if (!nameVal.isString() || !JS_ValueToId(cx, nameVal, &id) ||
            !JS_SetPropertyById(cx, array, id, converted))
            JS_ClearPendingException(cx);
    }
    return JS::ObjectValue(*array);
}

JS::Value ValueMapIntKey_to_jsval(JSContext* cx, const engine::ValueMapIntKey& v)
{
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JS::NullValue();
    // The keys go in as decimal names, so 7 becomes element 7 and the length 8, with holes below
    // it.
    for (const auto& entry : v) {
        JS::RootedValue converted(cx, jsbConvValueElement(cx, entry.second));
        const std::string name = std::to_string(entry.first);
        if (!JS_SetProperty(cx, array, name.c_str(), converted))
            JS_ClearPendingException(cx);
    }
    return JS::ObjectValue(*array);
}

bool jsval_to_Value(JSContext* cx, JS::HandleValue value, engine::Value* ret)
{
    if (value.isString()) {
        std::string text;
        if (jsval_to_std_string(cx, value, &text))
            *ret = engine::Value(text);
    } else if (value.isObject()) {
        // Uses the dropping mode: cycles and excess depth lose single elements. An object that
        // gives no value at all leaves *ret as it was and still counts as success; only a stopped
        // walk returns false.
        JsbConvWalkState walk("jsval_to_Value");
        engine::Value converted;
        if (jsbConvElement(cx, value, &converted, 0, walk))
            *ret = std::move(converted);
        else
            JS_ClearPendingException(cx);
        if (walk.exhausted)
            return false;
    } else if (value.isNumber()) {
        *ret = engine::Value(value.toNumber());
    } else if (value.isBoolean()) {
        *ret = engine::Value(value.toBoolean());
    }
    // null, undefined and other types that are not handled above also end here: true, with *ret
    // unchanged. Callers should give *ret a sensible starting value.
    return true;
}

bool jsval_to_ValueVector(JSContext* cx, JS::HandleValue value, engine::ValueVector* ret)
{
    return jsbConvWhole(cx, value, ret, "jsval_to_ValueVector", jsbConvToValueVector);
}

bool jsval_to_ValueMap(JSContext* cx, JS::HandleValue value, engine::ValueMap* ret)
{
    return jsbConvWhole(cx, value, ret, "jsval_to_ValueMap", jsbConvToValueMap);
}

bool jsval_to_ValueVector_whole(JSContext* cx, JS::HandleValue value, engine::ValueVector* ret,
                                const char* conversion, bool* refused)
{
    // Passes `refused` on, which turns on the strict mode of jsbConvWhole; `conversion` is the
    // name that the log messages carry.
    return jsbConvWhole(cx, value, ret, conversion, jsbConvToValueVector, refused);
}

bool jsval_to_ValueMap_whole(JSContext* cx, JS::HandleValue value, engine::ValueMap* ret,
                             const char* conversion, bool* refused)
{
    return jsbConvWhole(cx, value, ret, conversion, jsbConvToValueMap, refused);
}

bool jsval_to_ValueMapIntKey(JSContext* cx, JS::HandleValue value, engine::ValueMapIntKey* ret)
{
    return jsbConvWhole(cx, value, ret, "jsval_to_ValueMapIntKey", jsbConvToValueMapIntKey);
}

bool jsvals_variadic_to_ValueVector(JSContext* cx, JS::Value* argv, int argc, engine::ValueVector* ret)
{
    // One budget for all the arguments: together they are one conversion.
    JsbConvWalkState walk("jsvals_variadic_to_ValueVector");
    // Collected apart from *ret, so arguments converted before the budget ran out are not left
    // behind in it. Arguments that give no value are dropped: (1, undefined, 2) adds two.
    engine::ValueVector converted;
    for (int i = 0; i < argc && !walk.exhausted; ++i) {
        JS::HandleValue element = JS::HandleValue::fromMarkedLocation(&argv[i]);
        engine::Value one;
        if (jsbConvElement(cx, element, &one, 0, walk))
            converted.push_back(std::move(one));
        else
            JS_ClearPendingException(cx);
    }
    if (walk.exhausted)
        return false;
    ret->insert(ret->end(), std::make_move_iterator(converted.begin()),
                std::make_move_iterator(converted.end()));
    return true;
}

// ---- [STANDARD LIBRARY] -------------------------------------------------------------------------

namespace {

// Visits every readable element of an array; `take` returns false to fail the conversion.
template <class Take>
bool jsbConvEachElement(JSContext* cx, JS::HandleValue value, size_t* reserve, Take take)
{
    // The length is stored through `reserve` before the first call of `take`; the callers' lambdas
    // see it through the variable they capture and size their vectors with it. Elements whose
    // getter throws are skipped, so the result can be shorter than the array.
    JS::RootedObject array(cx);
    uint32_t length = 0;
    if (!jsbConvArrayLength(cx, value, &array, &length))
        return false;
    *reserve = length;
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue element(cx);
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        if (!take(element))
            return false;
    }
    return true;
}

} // namespace

bool jsval_to_std_vector_string(JSContext* cx, JS::HandleValue value, std::vector<std::string>* ret)
{
    try {
        size_t length = 0;
        return jsbConvEachElement(cx, value, &length, [&](JS::HandleValue element) {
            // Done inside the lambda because the length is not known before the walk starts. After
            // the first push the vector is no longer empty, so this happens once, and a vector
            // that already had contents is simply appended to.
            if (ret->empty())
                ret->reserve(std::min<size_t>(length, kJsbConversionReserveLimit));
            std::string text;
            // Stricter than jsval_to_std_string alone, which would take numbers: ["a", 1] fails at
            // the second element. The strings before it stay in *ret, as nothing is rolled back.
            if (!element.isString() || !jsval_to_std_string(cx, element, &text)) {
                jsb_fail_array_element(cx);
                return false;
            }
            ret->push_back(std::move(text));
            return true;
        });
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

bool jsval_to_std_vector_int(JSContext* cx, JS::HandleValue value, std::vector<int>* ret)
{
    try {
        size_t length = 0;
        return jsbConvEachElement(cx, value, &length, [&](JS::HandleValue element) {
            if (ret->empty())
                ret->reserve(std::min<size_t>(length, kJsbConversionReserveLimit));
            // Strings are not parsed: "5" fails the conversion. NaN is a number and passes, as 0.
            if (!element.isNumber()) {
                jsb_fail_array_element(cx);
                return false;
            }
            const double d = element.toNumber();
            ret->push_back(std::isnan(d) ? 0 : engine::utils::clampToInt(d));
            return true;
        });
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

bool jsval_to_std_vector_float(JSContext* cx, JS::HandleValue value, std::vector<float>* ret)
{
    try {
        size_t length = 0;
        return jsbConvEachElement(cx, value, &length, [&](JS::HandleValue element) {
            if (ret->empty())
                ret->reserve(std::min<size_t>(length, kJsbConversionReserveLimit));
            if (!element.isNumber()) {
                jsb_fail_array_element(cx);
                return false;
            }
            // Narrowed to float, which rounds. NaN and infinities are kept, unlike in the int
            // version.
            ret->push_back(static_cast<float>(element.toNumber()));
            return true;
        });
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

bool jsval_to_std_vector_Vec2(JSContext* cx, JS::HandleValue value, std::vector<engine::Vec2>* ret)
{
    try {
        size_t length = 0;
        // A bad element does not stop the walk: a default-made point takes its place, so later
        // points keep their positions, and `all` makes the final result false. The caller thus
        // gets a full vector along with the failure.
        bool all = true;
        if (!jsbConvEachElement(cx, value, &length, [&](JS::HandleValue element) {
                if (ret->empty())
                    ret->reserve(length);
                engine::Vec2 point;
                if (!jsval_to_Vec2(cx, element, &point)) {
                    all = false;
                    JS_ClearPendingException(cx);
                }
                ret->push_back(point);
                return true;
            }))
            return false;
        return all;
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

bool jsval_to_std_vector_Vec3(JSContext* cx, JS::HandleValue value, std::vector<engine::Vec3>* ret,
                              uint32_t limit)
{
    JS::RootedObject array(cx);
    uint32_t length = 0;
    // The limit is checked before any element is read, so an array that is too long costs nothing
    // and adds nothing to *ret.
    if (!jsbConvArrayLength(cx, value, &array, &length) || length > limit)
        return false;
    try {
        ret->reserve(std::min<size_t>(length, kJsbConversionReserveLimit));
        for (uint32_t i = 0; i < length; ++i) {
            JS::RootedValue element(cx);
            engine::Vec3 point(0.0f, 0.0f, 0.0f);
            // A bad element becomes the point (0, 0, 0) and the conversion still succeeds, so the
            // indexes match those of the script array. The Vec2 version reports such elements by
            // returning false.
            if (!JS_GetElement(cx, array, i, &element) || !jsval_to_Vec3(cx, element, &point)) {
                JS_ClearPendingException(cx);
                point = engine::Vec3(0.0f, 0.0f, 0.0f);
            }
            ret->push_back(point);
        }
        return true;
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

bool jsval_to_Vec2_array(JSContext* cx, JS::HandleValue value, engine::Vec2** points, int* numPoints)
{
    JS::RootedObject array(cx);
    uint32_t length = 0;
    if (!jsbConvArrayLength(cx, value, &array, &length))
        return false;
    try {
        // Converted into a vector first: every early return then frees the points by itself, and
        // the raw array is allocated once all of them are good.
        std::vector<engine::Vec2> converted;
        converted.reserve(std::min<size_t>(length, kJsbConversionReserveLimit));
        for (uint32_t i = 0; i < length; ++i) {
            JS::RootedValue element(cx);
            engine::Vec2 point;
            if (!JS_GetElement(cx, array, i, &element) || !jsval_to_point(cx, element, &point))
                return false;
            converted.push_back(point);
        }
        // The caller owns this array and must release it with delete[]. It has at least one entry
        // even for an empty script array, so *points is never null after success; *numPoints is
        // then 0.
        auto* result = new (std::nothrow) engine::Vec2[converted.empty() ? 1 : converted.size()];
        if (!result)
            return jsb_fail_out_of_memory(cx);
        std::copy(converted.begin(), converted.end(), result);
        *points = result;
        *numPoints = static_cast<int>(converted.size());
        return true;
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

bool jsval_to_std_map_string_string(JSContext* cx, JS::HandleValue value,
                                    std::map<std::string, std::string>* ret)
{
    if (value.isNullOrUndefined())
        return true;
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    try {
        return jsbConvWalk(cx, obj, [&](JS::HandleId id, JS::HandleValue element) {
            // Entries that are not text on both sides are passed over without failing: numbers are
            // not turned into strings, and names that are array indexes are left out. A key
            // already in *ret is overwritten, unlike in jsval_to_ValueMap.
            if (!id.isString() || !element.isString())
                return;
            JS::RootedString name(cx, id.toString());
            std::string key, text;
            if (jsbConvUtf8(cx, name, &key) && jsval_to_std_string(cx, element, &text))
                (*ret)[key] = text;
        });
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
}

JS::Value std_vector_string_to_jsval(JSContext* cx, const std::vector<std::string>& v)
{
    JS::RootedObject array(cx, JS::NewArrayObject(cx, v.size()));
    if (!array)
        return JS::NullValue();
    for (size_t i = 0; i < v.size(); ++i) {
        // A string that cannot be decoded leaves null at its index, so the others keep their
        // positions.
        JS::RootedValue element(cx, c_string_to_jsval(cx, v[i].data(), v[i].size()));
        if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), element))
            break;
    }
    return JS::ObjectValue(*array);
}

JS::Value std_vector_float_to_jsval(JSContext* cx, const std::vector<float>& v)
{
    JS::RootedObject array(cx, JS::NewArrayObject(cx, v.size()));
    if (!array)
        return JS::NullValue();
    for (size_t i = 0; i < v.size(); ++i) {
        JS::RootedValue element(cx, JS::NumberValue(static_cast<double>(v[i])));
        if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), element))
            break;
    }
    return JS::ObjectValue(*array);
}
