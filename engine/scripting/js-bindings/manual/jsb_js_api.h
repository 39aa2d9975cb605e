// The SpiderMonkey 102 headers the script runtime uses, in the order they compile in: jsapi.h
// first. Every file of the script library includes this one; it is also the library's
// precompiled header, so the large mozjs headers are parsed once per build. Nothing outside
// engine/scripting may include it.
#pragma once

#include <jsapi.h>

#include <js/Array.h>
#include <js/ArrayBuffer.h>
#include <js/BuildId.h>
#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/Conversions.h>
#include <js/Debug.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/GCHashTable.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Object.h>
#include <js/Principals.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/String.h>
#include <js/TracingAPI.h>
#include <js/Warnings.h>
#include <js/experimental/JSStencil.h>
#include <js/experimental/TypedData.h>
