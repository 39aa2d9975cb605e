"""The gl kind of bindgen: the flat object of functions over the GL.

A module whose module.py says "kind": "gl" is not a set of engine classes but one plain object of
functions over OpenGL ES 2.0 (a table of rows, no classes): each row either wraps one GL call, its
arguments converted by their kinds and its size condition tested before the call, or names a
hand-written native. See tools/bindgen/README.md.
"""

import json
import os
import re


class GLError(Exception):
    pass


GL_KINDS = {
    # kind: (C++ declaration, conversion)
    "U": ("GLuint {n} = 0;", "jsval_to_uint32(cx, args.get({i}), &{n})"),
    "I": ("int32_t {n} = 0;", "jsval_to_int32(cx, args.get({i}), &{n})"),
    "F": ("GLfloat {n} = 0;", "jsb_gl_to_float(cx, args.get({i}), &{n})"),
    "B": ("GLboolean {n} = 0;", "jsb_gl_to_boolean(cx, args.get({i}), &{n})"),
    "S": ("const char* {n} = nullptr;", "jsval_to_charptr(cx, args.get({i}), &{n})"),
    "V": ("JsbGLArray {n};", "jsb_gl_to_view(cx, args.get({i}), &{n})"),
    "TF": ("JsbGLArray {n};", "jsb_gl_to_typed(cx, args.get({i}), &{n}, JS::Scalar::Float32)"),
    "TI": ("JsbGLArray {n};", "jsb_gl_to_typed(cx, args.get({i}), &{n}, JS::Scalar::Int32)"),
    "O": ("int32_t {n} = 0;", "jsval_to_int32(cx, args.get({i}), &{n})"),
    "X": ("JsbGLIndices {n};", "jsb_gl_to_indices(cx, args.get({i}), &{n})"),
}
GL_RESULTS = {
    "void": None,
    "unsigned": "args.rval().setNumber(static_cast<uint32_t>({r}));",
    "signed": "args.rval().setInt32(static_cast<int32_t>({r}));",
    "boolean": "args.rval().setInt32({r} ? 1 : 0);",
}


class GLFunction:
    def __init__(self):
        self.script = None
        self.gl = None
        self.manual = None
        self.kinds = []
        self.result = "void"
        self.size = None
        self.call = None
        self.arity = 0

    @property
    def native(self):
        return self.manual or "JSB_gl" + self.gl[2:]


class GLModule:
    def __init__(self, folder, settings):
        self.folder = folder
        self.name = settings["module"]
        self.object = settings.get("object", "gl")
        self.define = settings.get("define_functions", "jsb_%s_define_functions" % self.name)
        self.includes = settings.get("includes", [])
        self.class_natives = settings.get("class_natives", [])
        self.functions = []
        self.tables = []


def parse_function(spec, where):
    if not isinstance(spec, dict) or not isinstance(spec.get("script"), str):
        raise GLError("%s: a function is a dict with \"script\"" % where)
    where = "%s: %s" % (where, spec["script"])
    f = GLFunction()
    f.script = spec["script"]
    if "manual" in spec:
        unknown = set(spec) - {"script", "manual", "arity"}
        if unknown or not isinstance(spec.get("arity"), int):
            raise GLError("%s: a hand-written row takes \"manual\" and \"arity\" only" % where)
        f.manual = spec["manual"]
        f.arity = spec["arity"]
        return f
    unknown = set(spec) - {"script", "gl", "args", "result", "size", "call", "arity"}
    if unknown:
        raise GLError("%s: unknown keys %s" % (where, ", ".join(sorted(unknown))))
    f.gl = spec.get("gl")
    if not isinstance(f.gl, str) or not f.gl.startswith("gl"):
        raise GLError("%s: \"gl\" names the GL call" % where)
    f.kinds = spec.get("args", "").split()
    for k in f.kinds:
        if k not in GL_KINDS:
            raise GLError("%s: unknown argument kind %r" % (where, k))
    f.result = spec.get("result", "void")
    if f.result not in GL_RESULTS:
        raise GLError("%s: unknown result %r" % (where, f.result))
    f.size = spec.get("size")
    f.call = spec.get("call")
    f.arity = spec.get("arity", len(f.kinds))
    return f


def load_modules(auto, module_folders, read_literal):
    modules = []
    for folder, settings in module_folders(auto):
        if settings.get("kind") != "gl":
            continue
        m = GLModule(folder, settings)
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".py") or name == "module.py":
                continue
            path = os.path.join(folder, name)
            data = read_literal(path)
            if not isinstance(data, dict) or set(data) != {"functions"}:
                raise GLError("%s: a gl table holds {\"functions\": [...]}" % os.path.relpath(path))
            m.tables.append(path)
            for spec in data["functions"]:
                m.functions.append(parse_function(spec, os.path.relpath(path)))
        seen = set()
        for f in m.functions:
            if f.script in seen:
                raise GLError("%s: %s is defined twice" % (os.path.relpath(folder), f.script))
            seen.add(f.script)
        modules.append(m)
    return modules


def list_outputs(name, out):
    return [os.path.join(out, "jsb_%s_auto.h" % name), os.path.join(out, "jsb_%s_auto.cpp" % name),
            os.path.join(out, "jsb_%s_auto_manifest.js" % name)]


def substitute(text, names, kinds, where):
    def value(m):
        i = int(m.group(1))
        if i >= len(names):
            raise GLError("%s: placeholder {%d} names no argument" % (where, i))
        field = m.group(2)
        n = names[i]
        if field is None:
            return {"V": "%s.data" % n, "TF": "static_cast<const GLfloat*>(%s.data)" % n,
                    "TI": "static_cast<const GLint*>(%s.data)" % n,
                    "O": "reinterpret_cast<const GLvoid*>(static_cast<intptr_t>(%s))" % n,
                    "X": "%s.pointer()" % n}.get(kinds[i], n)
        if field in ("bytes", "count") and kinds[i] in ("V", "TF", "TI"):
            return "%s.%s" % (n, field)
        if (field, kinds[i]) in (("indices", "X"), ("offset", "O")):
            return n
        raise GLError("%s: {%d.%s} is not a field of a %s argument" % (where, i, field, kinds[i]))
    return re.sub(r"\{(\d+)(?:\.(\w+))?\}", value, text)


def emit_native(e, f):
    where = "gl: " + f.script
    names = ["a%d" % i for i in range(len(f.kinds))]
    e("bool %s(JSContext* cx, unsigned argc, JS::Value* vp)" % f.native)
    e("{")
    e("    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);")
    e("    if (argc != %d)" % len(f.kinds))
    e("        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);")
    if f.kinds:
        e("    bool ok = true;")
        for i, k in enumerate(f.kinds):
            decl, conv = GL_KINDS[k]
            e("    " + decl.format(n=names[i]))
            e("    ok &= %s;" % conv.format(i=i, n=names[i]))
        e("    if (!ok)")
        e("        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);")
    # The arrays' storage may have moved while later arguments ran script code: their addresses
    # are taken again now that nothing collects before the call.
    for i, k in enumerate(f.kinds):
        if k in ("V", "TF", "TI", "X"):
            e("    jsb_gl_refresh(args.get(%d), &%s);" % (i, names[i]))
    condition = "jsb_gl_context_current()"
    if f.size:
        condition += " && (%s)" % substitute(f.size, names, f.kinds, where)
    e("    if (!(%s))" % condition)
    e("        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);")
    e("    jsb_gl_note_call();")
    if f.call:
        call = substitute(f.call, names, f.kinds, where)
    else:
        call = "%s(%s)" % (f.gl, ", ".join(substitute("{%d}" % i, names, f.kinds, where)
                                           for i in range(len(f.kinds))))
    if f.result == "void":
        e("    %s;" % call)
        e("    args.rval().setUndefined();")
    else:
        e("    const auto result = %s;" % call)
        e("    " + GL_RESULTS[f.result].format(r="result"))
    e("    return true;")
    e("}")
    e()


def generate(m, root, relpath, Emitter):
    header = Emitter()
    header("// generated from %s, edits are lost" % relpath(m.folder, root))
    header("#pragma once")
    header()
    header('#include "scripting/js-bindings/manual/jsb_bind_frame.h"')
    header()
    for f in m.functions:
        header("bool %s(JSContext* cx, unsigned argc, JS::Value* vp);" % f.native)
    header()
    header("// Defines every function of the %s object on `target`, in table order." % m.object)
    header("void %s(JSContext* cx, JS::HandleObject target);" % m.define)
    source = Emitter()
    source("// generated from %s, edits are lost" % ", ".join(relpath(t, root) for t in m.tables))
    source('#include "jsb_%s_auto.h"' % m.name)
    source()
    source("#include <GLES2/gl2.h>")
    source()
    source('#include "scripting/js-bindings/manual/jsb_failures.h"')
    for inc in m.includes:
        source('#include "%s"' % inc)
    source()
    for f in m.functions:
        if not f.manual:
            emit_native(source, f)
    source("void %s(JSContext* cx, JS::HandleObject target)" % m.define)
    source("{")
    source("    static const JSFunctionSpec functions[] = {")
    for f in m.functions:
        source('        JS_FN("%s", %s, %d, JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT),'
               % (f.script, f.native, f.arity))
    source("        JS_FS_END,")
    source("    };")
    source("    JS_DefineFunctions(cx, target, functions);")
    source("}")
    manifest = {"module": m.name, "object": m.object,
                "classNatives": [{"owner": o, "name": n, "native": nat} for o, n, nat in m.class_natives],
                "functions": [{"name": f.script, "native": f.native, "arity": f.arity,
                               "required": None if f.manual else len(f.kinds), "manual": bool(f.manual),
                               "kinds": f.kinds} for f in m.functions]}
    js = ("// generated from the tables of module %s, edits are lost\n"
          "// Every function of the %s object, for the shape test.\n"
          "var jsbManifest_%s = %s;\n" % (m.name, m.object, m.name, json.dumps(manifest, indent=1, sort_keys=True)))
    return {"jsb_%s_auto.h" % m.name: header.text(), "jsb_%s_auto.cpp" % m.name: source.text(),
            "jsb_%s_auto_manifest.js" % m.name: js}
