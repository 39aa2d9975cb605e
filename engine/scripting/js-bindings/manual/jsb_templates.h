// The class-registration and get-or-create templates that tie native classes to script classes,
// and the conversions of engine::Vector and engine::Map of Ref objects.
//
// Type names are the mangled run-time type names ("N6engine4NodeE"); a native object is made a
// script object of its exact class when that class is registered, else of the declared type T,
// never of an ancestor in between. None of these report anything: the calling native decides
// what a null or false result means.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/base/Map.h"
#include "foundation/base/Vector.h"
#include "js_manual_conversions.h"
#include "jsb_proxy.h"

// Enters the class of T into the type registry; null when T's type name is registered already.
// The registry owns the class record either way. Called by a class register function right after
// JS_InitClass; a bound class registered learns that its type is T.
template <class T>
js_type_class_t* jsb_register_class(JSContext*, JSClass* jsClass, JS::HandleObject proto,
                                    JS::HandleObject parentProto)
{
    js_type_class_t* record = jsb_register_type_class(typeid(T).name(), jsClass, proto, parentProto);
    // The class's objects are made for natives of T (or of classes derived from it).
    if (record && jsClass)
        if (JsbBoundClass* bound = jsb_bound_class(jsClass))
            bound->type = &typeid(T);
    return record;
}

// The record of the native object's exact class, else of T, else null.
template <class T> js_type_class_t* jsb_get_type_class(T* native)
{
    if (!native)
        return nullptr;
    if (js_type_class_t* exact = jsb_find_type_class(typeid(*native).name()))
        return exact;
    return jsb_find_type_class(typeid(T).name());
}

// The script object that stands for the native object (which must not be null): the existing
// one, or a new object of the class found by jsb_get_type_class, bound and rooted. No reference
// count changes. Null when the object has none and no class is registered for it.
template <class T> JSObject* js_get_or_create_jsobject(JSContext* cx, T* native)
{
    js_type_class_t* typeClass = jsb_get_type_class(native);
    const char* typeName = typeid(*native).name();
    if constexpr (std::is_base_of_v<engine::Ref, std::remove_cv_t<T>>)
        return jsb_ref_get_or_create_jsobject(cx, const_cast<std::remove_cv_t<T>*>(native), typeClass,
                                              typeName);
    else
        return jsb_get_or_create_weak_jsobject(cx, native, typeClass, typeName);
}

// A new array of the elements' script objects (undefined for an element that has none); filling
// stops at the first element that cannot be stored. Null when the array cannot be made.
template <class T> JS::Value ccvector_to_jsval(JSContext* cx, const engine::Vector<T>& vector)
{
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JS::NullValue();
    uint32_t index = 0;
    for (T element : vector) {
        JS::RootedValue value(cx);
        if (element) {
            if (JSObject* jsobj = js_get_or_create_jsobject(cx, element))
                value.setObject(*jsobj);
        }
        if (!JS_SetElement(cx, array, index, value))
            break;
        ++index;
    }
    return JS::ObjectValue(*array);
}

// Appends the native objects of an array's bound elements to the vector (retained by it).
// Elements that are not bound script objects, or whose native object is not a T, are skipped.
// False when the value is not an array or is longer than kJsbConversionMaxLength; the vector is
// then unchanged.
template <class T> bool jsval_to_ccvector(JSContext* cx, JS::HandleValue value, engine::Vector<T>* vector)
{
    using Element = std::remove_pointer_t<T>;
    if (!value.isObject() || !vector)
        return false;
    JS::RootedObject jsobj(cx);
    if (!JS_ValueToObject(cx, value, &jsobj) || !jsobj)
        return false;
    bool isArray = false;
    if (!JS::IsArrayObject(cx, jsobj, &isArray) || !isArray)
        return false;
    uint32_t length = 0;
    if (!jsb_array_length(cx, jsobj, &length))
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue element(cx);
        if (!JS_GetElement(cx, jsobj, i, &element) || !element.isObject())
            continue;
        if (Element* native = jsb_get_native<Element>(element))
            vector->pushBack(native);
    }
    return true;
}

// A new plain object with one property per non-empty key (undefined for an element without a
// script object). Null when the object cannot be made.
template <class T> JS::Value ccmap_to_jsval(JSContext* cx, const engine::Map<std::string, T>& map)
{
    JS::RootedObject jsobj(cx, JS_NewPlainObject(cx));
    if (!jsobj)
        return JS::NullValue();
    for (const auto& entry : map) {
        if (entry.first.empty())
            continue;
        JS::RootedValue value(cx);
        if (entry.second) {
            if (JSObject* element = js_get_or_create_jsobject(cx, entry.second))
                value.setObject(*element);
        }
        if (!JS_SetProperty(cx, jsobj, entry.first.c_str(), value))
            JS_ClearPendingException(cx);
    }
    return JS::ObjectValue(*jsobj);
}
