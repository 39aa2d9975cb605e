// File-utility, shader-program and texture natives whose arguments or messages the generated form
// cannot give (string arrays, byte arrays, float lists, GL enums, unnamed reports), and console.log.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/base/Data.h"
#include "foundation/base/Log.h"
#include "foundation/math/Vec4.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_manual.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_file_sandbox.h"
#include "scripting/js-bindings/manual/jsb_frame.h"

namespace {

// The file utilities are bound as their platform class, so the exact-type lookup of a non-Ref
// native does not find them as engine::FileUtils; the one instance there is, is.
engine::FileUtils* filesNativeThis(const JS::CallArgs& args)
{
    // The lookup by exact type comes first. The proxy comparison below is the fallback for an
    // object whose proxy was registered under another class than engine::FileUtils.
    if (engine::FileUtils* files = jsb_get_native_this<engine::FileUtils>(args))
        return files;
    // toObject() requires an object value, so a call with undefined or a primitive as this has to
    // leave here with null.
    if (!args.thisv().isObject())
        return nullptr;
    js_proxy_t* proxy = jsb_get_js_proxy(&args.thisv().toObject());
    // A proxy without a native pointer, or one that marks a Ref, cannot stand for the file
    // utilities, so both end as null before any address is compared.
    if (!proxy || !proxy->ptr || proxy->isRef)
        return nullptr;
    engine::FileUtils* instance = engine::FileUtils::getInstance();
    // The pointer is compared, never cast: a proxy of some other native class holds a different
    // address and gives null, so its memory is not used as a FileUtils.
    return proxy->ptr == static_cast<void*>(instance) ? instance : nullptr;
}

// A new array of the strings, filled by index until a store fails.
JS::Value filesStringArray(JSContext* cx, const std::vector<std::string>& strings)
{
    // The array starts with length 0 and grows with the stores below. It is rooted, as is each
    // value, because creating the next string can trigger a collection.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JS::NullValue();
    uint32_t index = 0;
    for (const std::string& text : strings) {
        JS::RootedValue value(cx, std_string_to_jsval(cx, text));
        // A failed store ends the list early instead of failing the call: if the store at index 2
        // of five strings fails, the script gets the first two. The exception must be cleared
        // because the calling native goes on to return true.
        if (!JS_SetElement(cx, array, index++, value)) {
            JS_ClearPendingException(cx);
            break;
        }
    }
    return JS::ObjectValue(*array);
}

using FilesSetter = void (engine::FileUtils::*)(const std::vector<std::string>&);
// Whether a script may hand the setter this entry; a refused entry leaves the list as it was.
using FilesVet = bool (*)(engine::FileUtils*, const std::string&, const char*);
using FilesGetter = const std::vector<std::string>& (engine::FileUtils::*)();

// Shared body of the two list setters. The order is this, count, conversion, vetting, then the
// setter, so nothing reaches the file utilities until the whole list has passed. The native name
// labels failures, while the operation name is handed to the vet; without a vet, a list that
// converts goes straight to the setter.
bool filesSetStrings(JSContext* cx, uint32_t argc, JS::Value* vp, FilesSetter setter, const char* native,
                     FilesVet vet = nullptr, const char* operation = nullptr)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::FileUtils* files = filesNativeThis(args);
    if (!files)
        return JSB_FAIL_OBJECT(cx, native);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    // Every element read must be a string: a list with any other value sets nothing (the
    // conversion has raised its own text then, which the argument failure keeps).
    std::vector<std::string> strings;
    if (!jsval_to_std_vector_string(cx, args[0], &strings))
        return jsb_fail_args(cx, __FILE__, __LINE__, native);
    // The result is set before vetting, so a refused list returns undefined just as an accepted
    // one does, and the script sees no exception from this path.
    args.rval().setUndefined();
    // All entries are vetted before the setter runs once with the full list: if the third of three
    // is refused, the first two are not applied either. An empty list skips the loop and is handed
    // to the setter as it is.
    for (const std::string& entry : strings) {
        if (vet && !vet(files, entry, operation))
            return true;
    }
    (files->*setter)(strings);
    return true;
}

// Shared body of the two list getters, the counterpart of filesSetStrings. It takes no arguments
// and returns a fresh script array, so changes a script makes to that array do not reach the
// native list until it calls a setter.
bool filesGetStrings(JSContext* cx, uint32_t argc, JS::Value* vp, FilesGetter getter, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::FileUtils* files = filesNativeThis(args);
    if (!files)
        return JSB_FAIL_OBJECT(cx, native);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    // The getter returns a reference to a list owned elsewhere. Copying it keeps the strings
    // stable while script values are created from them.
    const std::vector<std::string> strings = (files->*getter)();
    args.rval().set(filesStringArray(cx, strings));
    return true;
}

} // namespace

// ---- [File utilities] ---------------------------------------------------------------------------

bool js_engine_CCFileUtils_setSearchPaths(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The name passed here differs from this function's own, without the CC, and is the one that
    // failures report. The getters pass __func__ instead, so renaming one of those functions
    // changes its messages.
    return filesSetStrings(cx, argc, vp, &engine::FileUtils::setSearchPaths,
                           "js_engine_FileUtils_setSearchPaths", &ScriptFileSandbox::maySearch,
                           "setSearchPaths");
}

bool js_engine_CCFileUtils_getSearchPaths(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return filesGetStrings(cx, argc, vp, &engine::FileUtils::getSearchPaths, __func__);
}

bool js_engine_CCFileUtils_setSearchResolutionsOrder(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return filesSetStrings(cx, argc, vp, &engine::FileUtils::setSearchResolutionsOrder,
                           "js_engine_FileUtils_setSearchResolutionsOrder");
}

bool js_engine_CCFileUtils_getSearchResolutionsOrder(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return filesGetStrings(cx, argc, vp, &engine::FileUtils::getSearchResolutionsOrder, __func__);
}

bool js_engine_FileUtils_createDictionaryWithContentsOfFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The lookup serves purely as a check of this; the work below goes through the singleton.
    if (!filesNativeThis(args))
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    std::string file;
    if (!jsval_to_std_string(cx, args[0], &file))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A refused file yields an empty map, which is converted like any other. The script therefore
    // gets the same result as for a file whose map is empty, unlike getDataFromFile, which answers
    // a refusal with null.
    const engine::ValueMap dictionary =
        ScriptFileSandbox::mayRead(files, file, "createDictionaryWithContentsOfFile")
            ? files->getValueMapFromFile(file)
            : engine::ValueMap();
    args.rval().set(ValueMap_to_jsval(cx, dictionary));
    return true;
}

bool js_engine_CCFileUtils_getDataFromFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::FileUtils* files = filesNativeThis(args);
    if (!files)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    std::string file;
    if (!jsval_to_std_string(cx, args[0], &file))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    // A refusal is a successful call that returns null. It stays apart from a read that gives no
    // bytes, which goes to jsb_fail_file_data below.
    if (!ScriptFileSandbox::mayRead(files, file, "getDataFromFile")) {
        args.rval().setNull();
        return true;
    }
    const engine::Data data = files->getDataFromFile(file);
    // The array stays null in three cases: the data is null, it has no bytes, or the allocation
    // fails. All three take the same failure exit, so a file of zero bytes does not produce an
    // empty array.
    JS::RootedObject array(cx);
    if (!data.isNull() && data.getSize() > 0)
        array = JS_NewUint8Array(cx, static_cast<size_t>(data.getSize()));
    if (!array)
        return jsb_fail_file_data(cx, file.c_str());
    {
        // The pointer to the array's bytes is valid only while no collection can move them, so
        // nothing in this block may allocate on the script heap. The block ends before the result
        // is set.
        JS::AutoCheckCannotGC nogc;
        bool isShared = false;
        // The array was created with this same getSize() value, so the copy fills it exactly.
        std::memcpy(JS_GetUint8ArrayData(array, &isShared, nogc), data.getBytes(),
                    static_cast<size_t>(data.getSize()));
    }
    args.rval().setObject(*array);
    return true;
}

bool js_engine_CCFileUtils_writeDataToFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::FileUtils* files = filesNativeThis(args);
    if (!files)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 2)
        return jsb_fail_count(cx, __func__, argc, 2);
    engine::Data data;
    // Starts false, so that only a Uint8Array within the size limit makes the first argument
    // valid. A string, a plain array or another typed array leaves it false and ends as an
    // argument failure.
    bool ok = false;
    if (args[0].isObject()) {
        JSObject* view = &args[0].toObject();
        // Data counts its bytes in an int: larger arrays are refused rather than cut.
        if (JS_IsUint8Array(view) &&
            JS_GetTypedArrayByteLength(view) <= static_cast<size_t>(std::numeric_limits<int>::max())) {
            // The bytes are copied into data inside this scope, so the raw pointer into the script
            // heap is no longer in use when the path is converted below.
            JS::AutoCheckCannotGC nogc;
            bool isShared = false;
            const uint8_t* bytes = JS_GetUint8ArrayData(view, &isShared, nogc);
            data.copy(bytes, static_cast<int>(JS_GetTypedArrayByteLength(view)));
            ok = true;
        }
    }
    std::string path;
    // The path is converted even when the first argument was rejected, and &= keeps that earlier
    // rejection.
    ok &= jsval_to_std_string(cx, args[1], &path);
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    // The permission check must stay on the left: && then skips the write when it refuses. The
    // script gets false both for a refused path and for a write that failed.
    args.rval().setBoolean(ScriptFileSandbox::mayWrite(files, path, "writeDataToFile") &&
                           files->writeDataToFile(data, path));
    return true;
}

// The property-list writers: a value that would lose its deeper part or its cycles is refused
// whole (one line, false) rather than written in part.
template <class Container, class Write>
bool filesWriteWhole(JSContext* cx, uint32_t argc, JS::Value* vp, const char* name, const char* conversion,
                     bool (*convert)(JSContext*, JS::HandleValue, Container*, const char*, bool*),
                     Write write)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::FileUtils* files = filesNativeThis(args);
    if (!files)
        return JSB_FAIL_THIS(cx, name);
    if (argc != 2)
        return jsb_fail_count(cx, name, argc, 2);
    Container value;
    bool refused = false;
    // The converter reports two things: its return value says whether the argument converted, and
    // refused says that the value would not survive whole.
    bool ok = convert(cx, args[0], &value, conversion, &refused);
    std::string path;
    ok &= jsval_to_std_string(cx, args[1], &path);
    // Tested before ok, so a refused value gives the script false rather than an argument failure,
    // whatever the conversions returned. The write callback is not reached, so no file is touched.
    if (refused) {
        args.rval().setBoolean(false);
        return true;
    }
    if (!ok)
        return JSB_FAIL_ARGS(cx, name);
    args.rval().setBoolean(write(files, value, path));
    return true;
}

bool js_engine_CCFileUtils_writeToFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // The first name labels failures of the call itself, the second goes to the converter. The
    // lambda joins the permission check and the write, so that each native can hand mayWrite its
    // own operation name.
    return filesWriteWhole<engine::ValueMap>(
        cx, argc, vp, "js_engine_FileUtils_writeToFile", "FileUtils.writeToFile", jsval_to_ValueMap_whole,
        [](engine::FileUtils* files, const engine::ValueMap& map, const std::string& path) {
            return ScriptFileSandbox::mayWrite(files, path, "writeToFile") && files->writeToFile(map, path);
        });
}

bool js_engine_CCFileUtils_writeValueMapToFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return filesWriteWhole<engine::ValueMap>(
        cx, argc, vp, "js_engine_FileUtils_writeValueMapToFile", "FileUtils.writeValueMapToFile",
        jsval_to_ValueMap_whole,
        [](engine::FileUtils* files, const engine::ValueMap& map, const std::string& path) {
            return ScriptFileSandbox::mayWrite(files, path, "writeValueMapToFile") &&
                   files->writeValueMapToFile(map, path);
        });
}

bool js_engine_CCFileUtils_writeValueVectorToFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // Same path as the map writers, but the container type, the converter and the lambda's
    // parameter all have to change together to ValueVector.
    return filesWriteWhole<engine::ValueVector>(
        cx, argc, vp, "js_engine_FileUtils_writeValueVectorToFile", "FileUtils.writeValueVectorToFile",
        jsval_to_ValueVector_whole,
        [](engine::FileUtils* files, const engine::ValueVector& vector, const std::string& path) {
            return ScriptFileSandbox::mayWrite(files, path, "writeValueVectorToFile") &&
                   files->writeValueVectorToFile(vector, path);
        });
}

// ---- [Shader programs and textures] -------------------------------------------------------------

bool js_engine_CCGLProgram_setUniformLocationWith4f(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::GLProgram* program = jsb_get_native_this<engine::GLProgram>(args);
    if (!program)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    // Other counts set nothing and succeed, as scripts have always seen.
    if (argc < 2 || argc > 5) {
        args.rval().setUndefined();
        return true;
    }
    int32_t location = 0;
    // Room for the most components a call can carry: the count check above caps argc at 5, which
    // is the location plus four numbers.
    double f[4] = {0.0, 0.0, 0.0, 0.0};
    bool ok = jsval_to_int32(cx, args[0], &location);
    ok &= JS::ToNumber(cx, args[1], &f[0]);
    // Argument 0 is the location, so component i - 1 comes from argument i. With argc 4, arguments
    // 2 and 3 fill f[1] and f[2], and f[3] stays 0.
    for (unsigned i = 2; i < argc; ++i)
        ok &= JS::ToNumber(cx, args[i], &f[i - 1]);
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    const auto x = static_cast<float>(f[0]);
    const auto y = static_cast<float>(f[1]);
    const auto z = static_cast<float>(f[2]);
    const auto w = static_cast<float>(f[3]);
    // The argument count selects the uniform's size: argc 3 means a location and two numbers, so
    // the 2f form is called.
    switch (argc) {
    case 2:
        program->setUniformLocationWith1f(location, x);
        break;
    case 3:
        program->setUniformLocationWith2f(location, x, y);
        break;
    case 4:
        program->setUniformLocationWith3f(location, x, y, z);
        break;
    // Only argc 5 gets here, since the check at the top has already returned for counts outside 2
    // to 5.
    default:
        program->setUniformLocationWith4f(location, x, y, z, w);
        break;
    }
    args.rval().setUndefined();
    return true;
}

bool js_engine_CCGLProgram_getProgram(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::GLProgram* program = jsb_get_native_this<engine::GLProgram>(args);
    if (!program)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    args.rval().set(uint32_to_jsval(cx, program->getProgram()));
    return true;
}

bool js_engine_CCGLProgram_setUniformLocationWithMatrixfvUnion(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::GLProgram* program = jsb_get_native_this<engine::GLProgram>(args);
    if (!program)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 4)
        return jsb_fail_count_unnamed(cx, argc, 4);
    int32_t location = 0;
    std::vector<float> values;
    uint32_t count = 0;
    uint32_t dimension = 0;
    bool ok = jsval_to_int32(cx, args[0], &location);
    ok &= jsval_to_std_vector_float(cx, args[1], &values);
    ok &= jsval_to_uint32(cx, args[2], &count);
    ok &= jsval_to_uint32(cx, args[3], &dimension);
    // GL reads count matrices from the array: one that holds fewer would be read past its end.
    if (ok && dimension >= 2 && dimension <= 4)
        ok = static_cast<uint64_t>(count) * dimension * dimension <= values.size();
    // For example, count 2 with dimension 3 needs 18 floats, so an array of 17 fails here, while a
    // longer one passes and its tail is ignored. The product is taken in 64 bits because in 32
    // bits a count of 268435456 with dimension 4 would wrap to 0 and pass.
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    switch (dimension) {
    case 2:
        program->setUniformLocationWithMatrix2fv(location, values.data(), count);
        break;
    case 3:
        program->setUniformLocationWithMatrix3fv(location, values.data(), count);
        break;
    case 4:
        program->setUniformLocationWithMatrix4fv(location, values.data(), count);
        break;
    // A dimension outside 2 to 4 skips the size check and ends here: no uniform is set and the
    // call still returns undefined.
    default:
        break;
    }
    args.rval().setUndefined();
    return true;
}

bool js_engine_GLProgramState_setUniformVec4(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::GLProgramState* state = jsb_get_native_this<engine::GLProgramState>(args);
    if (!state)
        return JSB_FAIL_THIS(cx, __func__);
    // The two overloads are told apart by trying them in turn: first a uniform name, then a
    // numeric location. A first argument that converts to a string is therefore taken as a name
    // whenever the vector converts too.
    if (argc == 2) {
        std::string name;
        engine::Vec4 value;
        if (jsval_to_std_string(cx, args[0], &name) && jsval_to_Vec4(cx, args[1], &value)) {
            state->setUniformVec4(name, value);
            args.rval().setUndefined();
            return true;
        }
        // The failed first attempt may have left an exception pending. It is dropped so that the
        // second attempt starts without it and can succeed cleanly.
        JS_ClearPendingException(cx);
        int32_t location = 0;
        if (jsval_to_int32(cx, args[0], &location) && jsval_to_Vec4(cx, args[1], &value)) {
            // The round trip through uint32_t keeps the bits, so a location of -1 arrives as -1.
            state->setUniformVec4(static_cast<GLint>(static_cast<uint32_t>(location)), value);
            args.rval().setUndefined();
            return true;
        }
    }
    // Reached for a wrong argument count, and also for two arguments that neither overload could
    // convert.
    return jsb_fail_count(cx, __func__, argc, 2);
}

bool js_engine_CCTexture2D_setTexParameters(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Texture2D* texture = jsb_get_native_this<engine::Texture2D>(args);
    if (!texture)
        return jsb_fail_invalid_object(cx);
    if (argc != 4)
        return jsb_fail_count_unnamed(cx, argc, 4);
    uint32_t values[4] = {0, 0, 0, 0};
    bool ok = true;
    // All four arguments are converted before the result is tested, so the texture keeps its
    // parameters unless the whole set is valid.
    for (unsigned i = 0; i < 4; ++i)
        ok &= jsval_to_uint32(cx, args[i], &values[i]);
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    // The values fill the struct by position, so the script's argument order is the field order of
    // TexParams.
    const engine::Texture2D::TexParams params = {values[0], values[1], values[2], values[3]};
    texture->setTexParameters(params);
    args.rval().setUndefined();
    return true;
}

// ---- [Console] ----------------------------------------------------------------------------------

bool js_console_log(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Exactly one argument is accepted: a call with none or with several values fails instead of
    // joining them.
    if (argc != 1)
        return jsb_fail_no_match(cx, "js_console_log");
    std::string text;
    if (!jsval_to_std_string(cx, args[0], &text))
        return JSB_FAIL_ARGS(cx, __func__);
    // The text is passed as an argument and not as the format, so a percent sign in a script's
    // message is printed as it stands. Since c_str() is read up to the first null character,
    // anything after an embedded one is not logged.
    engine::log("%s", text.c_str());
    args.rval().setUndefined();
    return true;
}
