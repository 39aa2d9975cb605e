// The hand-written gl natives: creating and deleting GL objects, shader and program queries,
// extensions, texture parameters and uniforms, cc.GLNode, and the registration of the gl object.
//
// Sections: [Objects] [Shaders and programs] [Extensions, texture parameters, uniforms] [cc.GLNode]
// [Registration]
#include "jsb_opengl_manual.h"

#include <GLES2/gl2.h>
#include <cstring>
#include <string>
#include <vector>

#include "GLNode.h"
#include "jsb_engine_auto.h"
#include "jsb_opengl_auto.h"
#include "jsb_opengl_checks.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_object_registry.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace {

// Converts every argument as an integer, all of them even after one failed; false when one did.
bool integerArguments(JSContext* cx, const JS::CallArgs& args, int* out, unsigned count)
{
    // The result is gathered with &= rather than &&, so one failed conversion does not stop the
    // loop. Callers compare argc with count first and pass an array of at least count entries.
    bool ok = true;
    for (unsigned i = 0; i < count; ++i)
        ok &= jsval_to_int(cx, args.get(i), &out[i]);
    return ok;
}

// The value starts at 0 and a refused query leaves it alone, so an unknown program or parameter
// reads as 0 while the GL error waits for getError. The caller must already have checked the
// context and run jsb_gl_note_call.
GLint programInteger(GLuint program, GLenum parameter)
{
    GLint value = 0;
    glGetProgramiv(program, parameter, &value);
    return value;
}

// The shader counterpart of programInteger, with the same rules: 0 for a refused query, and the
// context check and jsb_gl_note_call done by the caller.
GLint shaderInteger(GLuint shader, GLenum parameter)
{
    GLint value = 0;
    glGetShaderiv(shader, parameter, &value);
    return value;
}

// The GL function is a template argument, so the natives that create textures, buffers,
// renderbuffers and framebuffers share one body and one order of checks.
template <void (*Gen)(GLsizei, GLuint*)> bool generateOne(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    if (!jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    // Placed after the checks, so a refused call takes no snapshot, and before the GL call, so
    // that a snapshot shows GL as it was before the script touched it.
    jsb_gl_note_call();
    GLuint name = 0;
    Gen(1, &name);
    // GL names are unsigned. setNumber keeps a name above 2147483647 positive by storing it as a
    // double, where an int32 value would turn negative. If Gen fails, the script receives the
    // initial 0.
    args.rval().setNumber(name);
    return true;
}

template <void (*Delete)(GLsizei, const GLuint*)> bool deleteOne(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int name = 0;
    // The conversion stands first because it can run script code; the context is tested
    // afterwards, closest to the GL call that depends on it.
    if (!integerArguments(cx, args, &name, 1) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    const GLuint glName = static_cast<GLuint>(name);
    // The records kept beside the GL have to go with the name, because the GL may hand the same
    // number out again. If buffer 5 were deleted and its index copy kept, a new buffer 5 could
    // have its draws checked against the old indices.
    if (Delete == glDeleteBuffers)
        jsb_gl_forget_buffer(glName);
    if (Delete == glDeleteTextures)
        jsb_gl_forget_texture(glName);
    // The GL expects an array of names; the address of the single name serves as an array of one.
    // Name 0 is ignored by the GL.
    Delete(1, &glName);
    args.rval().setUndefined();
    return true;
}

// A log or source the GL reports with its length (terminating zero included) under `lengthParameter`.
template <void (*GetInteger)(GLuint, GLenum, GLint*), void (*GetText)(GLuint, GLsizei, GLsizei*, GLchar*)>
bool textOf(JSContext* cx, unsigned argc, JS::Value* vp, GLenum lengthParameter)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int object = 0;
    if (!integerArguments(cx, args, &object, 1) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    const GLuint name = static_cast<GLuint>(object);
    GLint length = 0;
    GetInteger(name, lengthParameter, &length);
    // Covers both a refused query, which leaves length at 0, and an object without any text. The
    // script gets an empty string and GetText is not called.
    if (length <= 0) {
        args.rval().set(charptr_to_jsval(cx, ""));
        return true;
    }
    // One element more than the reported length, all zero, so the text ends in a zero whatever
    // GetText writes. A log "ok" is reported as 3: the buffer holds 4 and GetText may fill at most
    // 3 of them, its own zero included.
    std::vector<GLchar> text(static_cast<size_t>(length) + 1, 0);
    GetText(name, length, nullptr, text.data());
    args.rval().set(charptr_to_jsval(cx, text.data()));
    return true;
}

// The active attribute or uniform at an index, as {size, type, name}.
template <void (*GetActive)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)>
bool activeVariable(JSContext* cx, unsigned argc, JS::Value* vp, GLenum maxLengthParameter)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int values[2] = {0, 0};
    if (!integerArguments(cx, args, values, 2) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    const GLuint program = static_cast<GLuint>(values[0]);
    // This is the longest name among all variables of that kind in the program, not the length of
    // the one asked for, so it is large enough for any index.
    const GLint maxLength = programInteger(program, maxLengthParameter);
    // A length of 0, from a program without such variables or from a refused query, still leaves
    // one zero element, so name.data() can be read as an empty string.
    std::vector<GLchar> name(static_cast<size_t>(maxLength > 0 ? maxLength : 0) + 1, 0);
    // The GL writes nothing when it refuses the index, so these starting values reach the script:
    // an index past the last variable gives size -1, type -1 and an empty name, not an exception.
    GLint size = -1;
    GLenum type = static_cast<GLenum>(-1);
    GetActive(program, static_cast<GLuint>(values[1]), maxLength > 0 ? maxLength : 0, nullptr, &size, &type,
              name.data());
    // Rooted because defining the properties and making the name string allocate, which can start
    // a garbage collection. The plain false returns below pass on the exception that the failing
    // engine call has already set.
    JS::RootedObject record(cx, JS_NewPlainObject(cx));
    if (!record)
        return false;
    JS::RootedValue value(cx, JS::Int32Value(size));
    // Scripts can list and overwrite the three properties but not delete or redefine them.
    const unsigned attrs = JSPROP_ENUMERATE | JSPROP_PERMANENT;
    if (!JS_DefineProperty(cx, record, "size", value, attrs))
        return false;
    // GL type enumerants fit an int32, for example GL_FLOAT_VEC4 (0x8B52) arrives as 35666, and
    // the unset value comes out as -1.
    value.setInt32(static_cast<int32_t>(type));
    if (!JS_DefineProperty(cx, record, "type", value, attrs))
        return false;
    value.set(charptr_to_jsval(cx, name.data()));
    if (!JS_DefineProperty(cx, record, "name", value, attrs))
        return false;
    args.rval().setObject(*record);
    return true;
}

} // namespace

// ---- [Objects] ----------------------------------------------------------------------------------

bool JSB_glGenTextures(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return generateOne<glGenTextures>(cx, argc, vp);
}
bool JSB_glGenBuffers(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return generateOne<glGenBuffers>(cx, argc, vp);
}
bool JSB_glGenRenderbuffers(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return generateOne<glGenRenderbuffers>(cx, argc, vp);
}
bool JSB_glGenFramebuffers(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return generateOne<glGenFramebuffers>(cx, argc, vp);
}
bool JSB_glDeleteTextures(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return deleteOne<glDeleteTextures>(cx, argc, vp);
}
bool JSB_glDeleteBuffers(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return deleteOne<glDeleteBuffers>(cx, argc, vp);
}
bool JSB_glDeleteRenderbuffers(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return deleteOne<glDeleteRenderbuffers>(cx, argc, vp);
}
bool JSB_glDeleteFramebuffers(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return deleteOne<glDeleteFramebuffers>(cx, argc, vp);
}

// ---- [Shaders and programs] ---------------------------------------------------------------------

bool JSB_glShaderSource(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int shader = 0;
    const char* source = nullptr;
    bool ok = jsval_to_int(cx, args.get(0), &shader);
    // Combined with &= so that the source is converted even when the shader name was not, as
    // integerArguments does for its arguments.
    ok &= jsval_to_charptr(cx, args.get(1), &source);
    if (!ok || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    // One string with no length array: the GL reads up to the terminating zero. It copies the text
    // during the call, so source need not outlive it.
    glShaderSource(static_cast<GLuint>(shader), 1, &source, nullptr);
    args.rval().setUndefined();
    return true;
}

bool JSB_glGetShaderiv(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int values[2] = {0, 0};
    if (!integerArguments(cx, args, values, 2) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    // The parameter goes to the GL unchecked and the answer stays a number: GL_COMPILE_STATUS
    // gives 1 or 0, not a boolean.
    args.rval().setInt32(shaderInteger(static_cast<GLuint>(values[0]), static_cast<GLenum>(values[1])));
    return true;
}

bool JSB_glGetProgramiv(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int values[2] = {0, 0};
    if (!integerArguments(cx, args, values, 2) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    // A refused query and a failed link both read as 0 here; getError tells them apart.
    args.rval().setInt32(programInteger(static_cast<GLuint>(values[0]), static_cast<GLenum>(values[1])));
    return true;
}

bool JSB_glGetProgramInfoLog(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return textOf<glGetProgramiv, glGetProgramInfoLog>(cx, argc, vp, GL_INFO_LOG_LENGTH);
}

bool JSB_glGetShaderInfoLog(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return textOf<glGetShaderiv, glGetShaderInfoLog>(cx, argc, vp, GL_INFO_LOG_LENGTH);
}

bool JSB_glGetShaderSource(JSContext* cx, unsigned argc, JS::Value* vp)
{
    // The length parameter has to belong to the text being read, since textOf sizes its buffer
    // from it. The info log length would cut a longer source short.
    return textOf<glGetShaderiv, glGetShaderSource>(cx, argc, vp, GL_SHADER_SOURCE_LENGTH);
}

bool JSB_glGetActiveAttrib(JSContext* cx, unsigned argc, JS::Value* vp)
{
    // The maximum must be the one for attributes; with the uniform maximum, a longer attribute
    // name would come back truncated.
    return activeVariable<glGetActiveAttrib>(cx, argc, vp, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH);
}

bool JSB_glGetActiveUniform(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return activeVariable<glGetActiveUniform>(cx, argc, vp, GL_ACTIVE_UNIFORM_MAX_LENGTH);
}

bool JSB_glGetAttachedShaders(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int program = 0;
    if (!integerArguments(cx, args, &program, 1) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    // The count sizes the vector and is also passed as the limit, so the GL cannot write past its
    // end. An unknown program reads as 0 and gives the script an empty array.
    const GLint count = programInteger(static_cast<GLuint>(program), GL_ATTACHED_SHADERS);
    std::vector<GLuint> shaders(static_cast<size_t>(count > 0 ? count : 0), 0);
    if (count > 0)
        glGetAttachedShaders(static_cast<GLuint>(program), count, nullptr, shaders.data());
    JS::RootedObject array(cx, JS::NewArrayObject(cx, shaders.size()));
    if (!array)
        return JSB_FAIL_LOGGED(cx, jsb_fail_creating_object);
    for (size_t i = 0; i < shaders.size(); ++i) {
        // Each name is rooted while JS_SetElement runs, and NumberValue keeps large unsigned names
        // positive.
        JS::RootedValue name(cx, JS::NumberValue(shaders[i]));
        if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), name))
            return false;
    }
    args.rval().setObject(*array);
    return true;
}

// ---- [Extensions, texture parameters, uniforms] -------------------------------------------------

bool JSB_glGetSupportedExtensions(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    if (!jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    jsb_gl_note_call();
    // Made before the query so that the path without an extension string can also answer with an
    // array.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JSB_FAIL_LOGGED(cx, jsb_fail_creating_object);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // No extension string at all (the GL failed the query): no extensions.
    if (!extensions) {
        args.rval().setObject(*array);
        return true;
    }
    // The names are cut from a copy of its own, so the GL's string is not read again while script
    // strings are being allocated.
    const std::string copy(extensions);
    const size_t length = copy.size();
    uint32_t element = 0;
    size_t start = 0;
    // j runs up to length itself, so the end of the string closes the last name like a separator.
    // For "GL_A GL_B" (length 9), j = 4 stores "GL_A" and sets start to 5, then j = 9 stores
    // "GL_B". After a trailing separator j jumps past length, so no empty name is added.
    for (size_t j = 0; j <= length; ++j) {
        if (j < length && copy[j] != ' ' && copy[j] != ',')
            continue;
        JS::RootedValue name(cx, std_string_to_jsval(cx, copy.substr(start, j - start)));
        if (!JS_SetElement(cx, array, element++, name))
            return false;
        start = j + 1;
        // The character after a separator starts the next name whatever it is.
        ++j;
    }
    args.rval().setObject(*array);
    return true;
}

bool JSB_glGetTexParameterfv(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_gl_tex_parameter_count);
    int values[2] = {0, 0};
    if (!integerArguments(cx, args, values, 2) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_gl_tex_parameter_args);
    jsb_gl_note_call();
    GLfloat value = 0;
    glGetTexParameterfv(static_cast<GLenum>(values[0]), static_cast<GLenum>(values[1]), &value);
    // Enumerants come back as plain numbers too: a filter of GL_LINEAR reads as 9729. A refused
    // query gives 0.
    args.rval().setDouble(static_cast<double>(value));
    return true;
}

bool JSB_glGetUniformfv(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_gl_uniform_count);
    int values[2] = {0, 0};
    if (!integerArguments(cx, args, values, 2) || !jsb_gl_context_current())
        return JSB_FAIL_LOGGED(cx, jsb_fail_gl_uniform_args);
    jsb_gl_note_call();
    const GLuint program = static_cast<GLuint>(values[0]);
    const GLint location = values[1];
    // The GL reports a uniform's type by index, while the script supplies a location. The loop
    // below therefore walks the active uniforms and compares the location of each name with the
    // one asked for.
    const GLint uniforms = programInteger(program, GL_ACTIVE_UNIFORMS);
    const GLint maxLength = programInteger(program, GL_ACTIVE_UNIFORM_MAX_LENGTH);
    std::vector<GLchar> name(static_cast<size_t>(maxLength > 0 ? maxLength : 0) + 1, 0);
    // Stays at this value when no active uniform has the location, which leads the switch to its
    // default case.
    GLenum type = static_cast<GLenum>(-1);
    for (GLint i = 0; i < uniforms; ++i) {
        GLint size = 0;
        GLenum itsType = 0;
        // The buffer is reused between rounds; emptying it keeps a refused query from matching on
        // the name of the previous uniform.
        name[0] = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), maxLength, nullptr, &size, &itsType, name.data());
        if (glGetUniformLocation(program, name.data()) == location) {
            type = itsType;
            break;
        }
    }
    int count = 0;
    bool floats = true;
    // Turns the type into the number of components and the element kind. A GL_FLOAT_MAT3 gives 9
    // floats, so 36 bytes are copied into the result; a GL_INT_VEC2 gives 2 integers, 8 bytes.
    switch (type) {
    case GL_FLOAT:
        count = 1;
        break;
    case GL_FLOAT_VEC2:
        count = 2;
        break;
    case GL_FLOAT_VEC3:
        count = 3;
        break;
    case GL_FLOAT_VEC4:
        count = 4;
        break;
    case GL_FLOAT_MAT2:
        count = 4;
        break;
    case GL_FLOAT_MAT3:
        count = 9;
        break;
    case GL_FLOAT_MAT4:
        count = 16;
        break;
    case GL_INT:
        count = 1;
        floats = false;
        break;
    case GL_INT_VEC2:
        count = 2;
        floats = false;
        break;
    case GL_INT_VEC3:
        count = 3;
        floats = false;
        break;
    case GL_INT_VEC4:
        count = 4;
        floats = false;
        break;
    // Any type without a case, samplers and booleans included, is refused before a value is read.
    // A new case must also fit the fixed arrays below: 16 floats or 4 integers.
    default:
        return JSB_FAIL_LOGGED(cx, jsb_fail_gl_uniform_type);
    }
    JS::RootedObject array(cx);
    if (floats) {
        // Sized for the largest listed float type, a 4x4 matrix. The GL writes the whole uniform
        // and takes no limit, so this must not be smaller than the largest count.
        GLfloat data[16] = {};
        glGetUniformfv(program, location, data);
        array = JS_NewFloat32Array(cx, static_cast<size_t>(count));
        if (array) {
            // The address of a typed array's data holds only until the next garbage collection,
            // which may move it. Nothing may allocate between fetching it and the end of the copy.
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            std::memcpy(JS_GetArrayBufferViewData(array, &shared, nogc), data, sizeof(GLfloat) * count);
        }
    } else {
        // Four integers hold the largest listed integer type, GL_INT_VEC4.
        GLint data[4] = {};
        glGetUniformiv(program, location, data);
        array = JS_NewInt32Array(cx, static_cast<size_t>(count));
        if (array) {
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            std::memcpy(JS_GetArrayBufferViewData(array, &shared, nogc), data, sizeof(GLint) * count);
        }
    }
    if (array)
        args.rval().setObject(*array);
    else
        args.rval().setNull();
    return true;
}

// ---- [cc.GLNode] --------------------------------------------------------------------------------

JSClass* jsb_engine_GLNode_class = nullptr;
// JS::Heap supplies the garbage collector barriers that a plain pointer in static storage would
// lack. js_register_engine_GLNode hands its address to jsb_bind_prototype.
JS::Heap<JSObject*> jsb_engine_GLNode_prototype;

namespace {
constexpr const char* kGLNodeName = "engine::GLNode";

// Makes a node and the script object that owns it, for both the constructor and create. The result
// is an unrooted pointer, so callers must root it or store it in the return value before anything
// else allocates. Null means that either the node or its object could not be made.
JSObject* newGLNodeObject(JSContext* cx)
{
    // adopt takes over the reference the new node starts with. Until detach, each early exit
    // releases the node through the RefPtr.
    auto node = engine::RefPtr<engine::GLNode>::adopt(new (std::nothrow) engine::GLNode());
    if (!node)
        return nullptr;
    JSObject* jsobj = jsb_ref_create_jsobject(cx, node, jsb_get_type_class(node.get()), kGLNodeName);
    // The script object took the node's reference over (it autoreleases it).
    if (jsobj)
        static_cast<void>(node.detach());
    return jsobj;
}
} // namespace

bool js_engine_GLNode_constructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    JS::RootedObject jsobj(cx, newGLNodeObject(cx));
    if (!jsobj)
        return jsb_fail_alloc(cx, "js_engine_GLNode_constructor");
    // Set before _ctor runs, so whatever that script function returns does not replace the new
    // object.
    args.rval().setObject(*jsobj);
    bool hasCtor = false;
    // A _ctor found on the object or its prototype chain is run as the script-side initialiser. It
    // gets no arguments, as this constructor accepts none.
    if (JS_HasProperty(cx, jsobj, "_ctor", &hasCtor) && hasCtor) {
        JS::RootedValue owner(cx, JS::ObjectValue(*jsobj));
        ScriptingCore::getInstance()->executeFunctionWithOwner(owner, "_ctor", JS::HandleValueArray::empty());
    }
    return true;
}

// Unlike the constructor, it ignores extra arguments, does not call _ctor and answers a failed
// creation with null instead of an error.
bool js_engine_GLNode_create(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JSObject* jsobj = newGLNodeObject(cx);
    if (jsobj)
        args.rval().setObject(*jsobj);
    else
        args.rval().setNull();
    return true;
}

// Attaches a new node to the script object it is called on, where the constructor and create make
// an object of their own.
bool js_engine_GLNode_ctor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.thisv().isObject())
        return JSB_FAIL_THIS(cx, "js_engine_GLNode_ctor");
    // An object can stand for one native node only; a second call on the same object is refused
    // before another node is made.
    if (jsb_get_js_proxy(&args.thisv().toObject()))
        return jsb_fail_already_bound(cx, "js_engine_GLNode_ctor");
    auto made = engine::RefPtr<engine::GLNode>::adopt(new (std::nothrow) engine::GLNode());
    if (!made)
        return jsb_fail_alloc(cx, "js_engine_GLNode_ctor");
    JS::RootedObject jsobj(cx, &args.thisv().toObject());
    // The proxy is made while the RefPtr still owns the node, so a failure here releases it. Only
    // then is the reference detached and given to jsb_ref_init.
    js_proxy_t* proxy = jsb_new_proxy(made.get(), jsobj);
    if (!proxy)
        return jsb_fail_alloc(cx, "js_engine_GLNode_ctor");
    // The proxy takes the node's reference over (jsb_ref_init autoreleases it).
    engine::GLNode* node = made.detach();
    jsb_ref_init(cx, proxy, node, kGLNodeName);
    bool hasCtor = false;
    if (JS_HasProperty(cx, jsobj, "_ctor", &hasCtor) && hasCtor) {
        JS::RootedValue owner(cx, JS::ObjectValue(*jsobj));
        // Here _ctor receives all arguments of the call. They already lie in the rooted argument
        // array, so they are passed in place without a copy.
        ScriptingCore::getInstance()->executeFunctionWithOwner(
            owner, "_ctor", JS::HandleValueArray::fromMarkedLocation(args.length(), args.array()));
    }
    args.rval().setUndefined();
    return true;
}

void js_register_engine_GLNode(JSContext* cx, JS::HandleObject ns)
{
    static const JSFunctionSpec methods[] = {
        JS_FN("ctor", js_engine_GLNode_ctor, 0, JSB_FUNCTION_ATTRS),
        JS_FS_END,
    };
    static const JSFunctionSpec statics[] = {
        JS_FN("create", js_engine_GLNode_create, 0, JSB_FUNCTION_ATTRS),
        JS_FS_END,
    };
    static const JSPropertySpec properties[] = {JS_PS_END};
    JSClass* jsclass = jsb_bind_class("GLNode");
    if (!jsclass)
        return;
    // The prototype of Node becomes the parent, which lets GLNode objects inherit its methods.
    // Node must therefore be registered before this runs.
    JS::RootedObject parentProto(cx, jsb_engine_Node_prototype);
    JS::RootedObject proto(cx, JS_InitClass(cx, ns, parentProto, jsclass, js_engine_GLNode_constructor, 0,
                                            properties, methods, nullptr, statics));
    jsb_bind_prototype(cx, &jsb_engine_GLNode_class, jsclass, &jsb_engine_GLNode_prototype, proto, nullptr,
                       true);
    if (!proto)
        return;
    // Ties the C++ type to this class and prototype, which newGLNodeObject relies on when it looks
    // up the class of a node. It needs a valid prototype, hence the return above.
    jsb_register_class<engine::GLNode>(cx, jsclass, proto, parentProto);
    jsb_bind_extend(cx, ns, "cc", "GLNode");
}

// ---- [Registration] -----------------------------------------------------------------------------

void JSB_register_opengl(JSContext* cx, JS::HandleObject global)
{
    // When the object cannot be made, registration stops here and cc.GLNode is not registered
    // either.
    JS::RootedObject gl(cx, JS_NewPlainObject(cx));
    if (!gl)
        return;
    JS::RootedValue value(cx, JS::ObjectValue(*gl));
    // The global refers to this same object, so the functions defined on it at the end are visible
    // through gl.
    JS_SetProperty(cx, global, "gl", value);
    JS::RootedObject ns(cx);
    // Uses the cc namespace if it already exists, so GLNode joins the classes registered there
    // earlier.
    get_or_create_js_obj(cx, global, "cc", &ns);
    js_register_engine_GLNode(cx, ns);
    jsb_opengl_define_functions(cx, gl);
}
