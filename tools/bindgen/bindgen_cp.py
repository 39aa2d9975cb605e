"""The cp kind of bindgen: the physics library's flat functions and the classes built on them.

A module whose module.py says "kind": "cp" is not a set of engine classes but one plain namespace
of functions over the physics library, each a row naming the library function it calls, its
argument and result kinds and the precondition checked before the call (the library aborts the
process on a failed assertion, so nothing it would refuse may reach it), and a table of the
script classes that take their methods from those rows by prefix. See tools/bindgen/README.md.
"""

import json
import os
import re

# The words of the rows, each: (C++ declaration, conversion, numeric check or None).
CP_ARG_KINDS = {
    "float": ("cpFloat {n} = 0;", "jsval_to_cpFloat(cx, args[{i}], &{n})", "finite"),
    "int": ("int32_t {n} = 0;", "jsval_to_int32(cx, args[{i}], &{n})", None),
    "uint": ("uint32_t {n} = 0;", "jsval_to_uint32(cx, args[{i}], &{n})", None),
    "flag": ("cpBool {n} = 0;", "jsval_to_cpBool(cx, args[{i}], &{n})", None),
    "collisiontype": ("cpCollisionType {n} = 0;", "jsval_to_cpCollisionType(cx, args[{i}], &{n})", None),
    "bodytype": ("cpBodyType {n} = CP_BODY_TYPE_DYNAMIC;", "jsval_to_cpBodyType(cx, args[{i}], &{n})", None),
    "vector": ("cpVect {n} = cpvzero;", "jsval_to_cpVect(cx, args[{i}], &{n})", "finite"),
    "box": ("cpBB {n} = {{0, 0, 0, 0}};", "jsval_to_cpBB(cx, args[{i}], &{n})", "finite"),
    "filter": ("cpShapeFilter {n} = CP_SHAPE_FILTER_ALL;", "jsval_to_cpShapeFilter(cx, args[{i}], &{n})", None),
    "transform": ("cpTransform {n} = cpTransformIdentity;", "jsval_to_cpTransform(cx, args[{i}], &{n})",
                  "finite"),
    "space": ("cpSpace* {n} = nullptr;", "jsval_to_cpSpace(cx, args[{i}], &{n})", None),
    "body": ("cpBody* {n} = nullptr;", "jsval_to_cpBody(cx, args[{i}], &{n})", None),
    "shape": ("cpShape* {n} = nullptr;", "jsval_to_cpShape(cx, args[{i}], &{n})", None),
    "constraint": ("cpConstraint* {n} = nullptr;", "jsval_to_cpConstraint(cx, args[{i}], &{n})", None),
    "arbiter": ("cpArbiter* {n} = nullptr;", "jsval_to_cpArbiter(cx, args[{i}], &{n})", None),
    # A body or none: the id 0 stands for null (a sleeping group of its own).
    "body?": ("cpBody* {n} = nullptr;", "jsval_to_cpBodyOrNull(cx, args[{i}], &{n})", None),
}
OBJECT_KINDS = {"space": "Space", "body": "Body", "shape": "Shape", "constraint": "Constraint",
                "arbiter": "Arbiter"}
CP_RESULTS = {
    "void": None,
    "float": "cpFloat_to_jsval({r})",
    "int": "JS::Int32Value({r})",
    "uint": "JS::NumberValue({r})",
    "flag": "JS::Int32Value({r} ? 1 : 0)",
    # A collision type reads back as a signed 32-bit number: a type set to -1 reads -1.
    "collisiontype": "JS::Int32Value(static_cast<int32_t>(static_cast<uint32_t>({r})))",
    "bodytype": "JS::Int32Value(static_cast<int32_t>({r}))",
    "vector": "cpVect_to_jsval(cx, {r})",
    "box": "cpBB_to_jsval(cx, {r})",
    "filter": "cpShapeFilter_to_jsval(cx, {r})",
    "transform": "cpTransform_to_jsval(cx, {r})",
}
for _kind in OBJECT_KINDS:
    CP_RESULTS[_kind] = "JS::Int32Value(cpids::idOf({r}))"

# What a row's numbers may be: "finite" (the default: a number that is not finite, once it reaches
# a body, aborts the library's next sanity check), "not NaN" (infinity means "no limit") or "any"
# (pure math).
CP_NUMBERS = {"finite": "cpjsFinite", "not NaN": "cpjsNotNaN", "any": None}
RESERVED_NAMES = {"cx", "argc", "vp", "args", "ok", "result"}
ROW_KEYS = {"function", "args", "result", "check", "call", "numbers"}
CLASS_KEYS = {"script", "parent", "prefix", "kind", "constructor", "destroy", "manual"}


class CpError(Exception):
    pass


class CpFunction:
    def __init__(self):
        self.function = None   # the library function, cpBodyGetMass
        self.manual = None     # or the hand-written native
        self.arity = 0
        self.args = []         # (kind, name)
        self.result = "void"
        self.check = None
        self.call = None
        self.numbers = "finite"
        self.where = None      # "table file: function", for the generator's own errors

    @property
    def native(self):
        return self.manual or "JSB_" + self.function

    @property
    def script(self):
        # The library name without its "cp", first letter lower-cased: cpBBArea is bBArea.
        name = self.native[len("JSB_cp"):]
        return name[0].lower() + name[1:]


class CpClass:
    def __init__(self):
        self.script = None
        self.parent = None
        self.prefix = None
        self.kind = None
        self.constructors = []   # library functions of rows, tried by argument count
        self.constructor_native = None
        self.destroy = None
        self.manual = []         # (script name, native, length)


class CpModule:
    def __init__(self, folder, settings):
        self.folder = folder
        self.name = settings["module"]
        self.object = settings.get("object", "cp")
        self.define = settings.get("define_functions", "jsb_%s_define_functions" % self.name)
        self.includes = settings.get("includes", [])
        # Hand-written functions on the namespace, after the rows: [name, native, length].
        self.manual_functions = settings.get("manual_functions", [])
        self.functions = []
        self.classes = []
        self.tables = []


def parse_function(spec, where):
    if not isinstance(spec, dict):
        raise CpError("%s: a row is a dict" % where)
    f = CpFunction()
    if "manual" in spec:
        if set(spec) != {"manual", "arity"} or not isinstance(spec["arity"], int) \
                or not str(spec["manual"]).startswith("JSB_cp"):
            raise CpError("%s: a hand-written row is {\"manual\": \"JSB_cp...\", \"arity\": N}" % where)
        f.manual, f.arity = spec["manual"], spec["arity"]
        return f
    name = spec.get("function")
    if not isinstance(name, str) or not name.startswith("cp"):
        raise CpError("%s: a row names its library function under \"function\"" % where)
    where = "%s: %s" % (where, name)
    f.where = where
    unknown = set(spec) - ROW_KEYS
    if unknown:
        raise CpError("%s: unknown keys %s" % (where, ", ".join(sorted(unknown))))
    f.function = name
    args = spec.get("args", [])
    if not isinstance(args, list):
        raise CpError("%s: \"args\" is a list of \"kind name\" strings" % where)
    taken = set()
    for text in args:
        words = str(text).split()
        if len(words) != 2:
            raise CpError("%s: an argument reads \"kind name\", not %r" % (where, text))
        kind, arg = words
        if kind not in CP_ARG_KINDS:
            raise CpError("%s: unknown argument kind %r (see tools/bindgen/README.md)" % (where, kind))
        if arg in RESERVED_NAMES or arg in taken or not re.match(r"^[A-Za-z_]\w*$", arg):
            raise CpError("%s: %r cannot name an argument" % (where, arg))
        taken.add(arg)
        f.args.append((kind, arg))
    f.arity = len(f.args)
    f.result = spec.get("result", "void")
    if f.result not in CP_RESULTS:
        raise CpError("%s: unknown result kind %r" % (where, f.result))
    f.check = spec.get("check")
    f.call = spec.get("call")
    f.numbers = spec.get("numbers", "finite")
    if f.numbers not in CP_NUMBERS:
        raise CpError("%s: \"numbers\" is one of %s" % (where, ", ".join(sorted(CP_NUMBERS))))
    for key in ("check", "call"):
        if spec.get(key) is not None and not isinstance(spec[key], str):
            raise CpError("%s: \"%s\" is a C++ expression over the argument names" % (where, key))
    return f


def parse_class(spec, where, rows):
    if not isinstance(spec, dict) or not isinstance(spec.get("script"), str):
        raise CpError("%s: a class is a dict with \"script\"" % where)
    where = "%s: class %s" % (where, spec["script"])
    unknown = set(spec) - CLASS_KEYS
    if unknown:
        raise CpError("%s: unknown keys %s" % (where, ", ".join(sorted(unknown))))
    c = CpClass()
    c.script = spec["script"]
    c.parent = spec.get("parent")
    c.prefix = spec.get("prefix")
    c.kind = spec.get("kind")
    if c.kind not in OBJECT_KINDS or not isinstance(c.prefix, str):
        raise CpError("%s: \"prefix\" and \"kind\" (%s) are required" % (where, ", ".join(sorted(OBJECT_KINDS))))
    ctor = spec.get("constructor", [])
    if isinstance(ctor, str):
        if not ctor.startswith("manual "):
            raise CpError("%s: a constructor is a list of rows or \"manual <native>\"" % where)
        c.constructor_native = ctor.split(None, 1)[1]
    else:
        for fn in ctor:
            if fn not in rows:
                raise CpError("%s: constructor %r is no row" % (where, fn))
            c.constructors.append(fn)
    c.destroy = spec.get("destroy")
    if c.destroy is not None and c.destroy not in rows:
        raise CpError("%s: destroy %r is no row" % (where, c.destroy))
    for entry in spec.get("manual", []):
        if not (isinstance(entry, list) and len(entry) == 3 and isinstance(entry[2], int)):
            raise CpError("%s: a hand-written method is [name, native, length]" % where)
        c.manual.append(tuple(entry))
    return c


def load_modules(auto, module_folders, read_literal):
    modules = []
    for folder, settings in module_folders(auto):
        if settings.get("kind") != "cp":
            continue
        m = CpModule(folder, settings)
        class_specs = []
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".py") or name == "module.py":
                continue
            path = os.path.join(folder, name)
            where = os.path.relpath(path)
            data = read_literal(path)
            if not isinstance(data, dict) or not set(data) or set(data) - {"functions", "classes"}:
                raise CpError("%s: a cp table holds {\"functions\": [...]} or {\"classes\": [...]}" % where)
            m.tables.append(path)
            for spec in data.get("functions", []):
                m.functions.append(parse_function(spec, where))
            class_specs.extend((spec, where) for spec in data.get("classes", []))
        seen = set()
        for f in m.functions:
            if f.native in seen:
                raise CpError("%s: %s is defined twice" % (os.path.relpath(folder), f.native))
            seen.add(f.native)
        # The namespace defines its rows in the ASCII order of their natives.
        m.functions.sort(key=lambda f: f.native)
        rows = {f.function for f in m.functions if f.function}
        known = set()
        for spec, where in class_specs:
            c = parse_class(spec, where, rows)
            if c.parent is not None and c.parent not in known:
                raise CpError("%s: class %s comes before its parent %s" % (where, c.script, c.parent))
            known.add(c.script)
            m.classes.append(c)
        modules.append(m)
    return modules


def list_outputs(name, out):
    return [os.path.join(out, "jsb_%s_auto.h" % name), os.path.join(out, "jsb_%s_auto.cpp" % name),
            os.path.join(out, "jsb_%s_auto_manifest.js" % name)]


def generate_manifest(m):
    """Every function of the namespace and every class, for the tests that walk them."""
    by_function = {f.function: f for f in m.functions if f.function}
    manifest = {
        "module": m.name, "object": m.object,
        "functions": [{"name": f.script, "native": f.native, "arity": f.arity, "manual": bool(f.manual),
                       "kinds": [k for k, _ in f.args]} for f in m.functions] +
                     [{"name": n, "native": nat, "arity": length, "manual": True, "kinds": []}
                      for n, nat, length in m.manual_functions],
        "classes": [{"script": c.script, "parent": c.parent, "prefix": c.prefix, "kind": c.kind,
                     "constructors": [by_function[fn].script for fn in c.constructors],
                     "constructorNative": c.constructor_native,
                     "destroy": by_function[c.destroy].script if c.destroy else None,
                     "manual": [{"name": n, "native": nat, "arity": length} for n, nat, length in c.manual]}
                    for c in m.classes],
    }
    return ("// generated from the tables of module %s, edits are lost\n"
            "// Every function and class of the %s namespace, for the tests that walk them.\n"
            "var jsbManifest_%s = %s;\n" % (m.name, m.object, m.name, json.dumps(manifest, indent=1, sort_keys=True)))


# What a refused argument of each kind was not, for the failure text.
CP_ARG_WANTED = {
    "float": "a number", "int": "a number", "uint": "a number", "flag": "a number or boolean",
    "collisiontype": "a number", "bodytype": "a body type (0 dynamic, 1 kinematic, 2 static)",
    "vector": "a vector {x, y}", "box": "a box {l, b, r, t}", "filter": "a shape filter {group, categories, mask}",
    "transform": "a transform {a, b, c, d, tx, ty}", "space": "the id of a live space",
    "body": "the id of a live body", "shape": "the id of a live shape", "constraint": "the id of a live joint",
    "arbiter": "the id of an arbiter of a running callback", "body?": "0 or the id of a live body",
}


def split_terms(check):
    """The terms of a check joined by && outside parentheses."""
    terms, depth, start = [], 0, 0
    for i, ch in enumerate(check):
        depth += ch == "("
        depth -= ch == ")"
        if depth == 0 and check.startswith("&&", i):
            terms.append(check[start:i].strip())
            start = i + 2
    terms.append(check[start:].strip())
    return terms


def words(name):
    return re.sub(r"(?<!^)([A-Z])", r" \1", name).lower()


def term_refusal(f, term, where):
    """A printf format and its arguments saying what a failed term refused. The checks of
    jsb_cp_natives.h (cpjs...) give their own reason, which replaces this one."""
    kinds = dict((n, k) for k, n in f.args)

    def object_id(name):
        return "cpids::idOf(%s)" % name
    m = re.match(r"^cpConstraintIs(\w+)\((\w+)\)$", term)
    if m:
        return "joint %%d is not a %s" % words(m.group(1)), [object_id(m.group(2))]
    m = re.match(r"^cpBodyGetType\((\w+)\) == CP_BODY_TYPE_STATIC$", term)
    if m:
        return "body %d is not static", [object_id(m.group(1))]
    m = re.match(r"^!cpShapeGetSpace\((\w+)\)$", term)
    if m:
        return "shape %d is in a space", [object_id(m.group(1))]
    m = re.match(r"^(\w+) (>=|>|!=|<=) (\w+)$", term)
    if m and m.group(1) in kinds:
        a, op, b = m.groups()
        if kinds[a] in OBJECT_KINDS and kinds.get(b) == kinds[a] and op == "!=":
            return "%s and %s are the same %s %%d" % (a, b, kinds[a]), [object_id(a)]
        said = {">=": "below", ">": "not above", "!=": "equal to", "<=": "above"}[op]
        if b in kinds:
            return "%s %%g is %s %s %%g" % (a, said, b), ["static_cast<double>(%s)" % a,
                                                          "static_cast<double>(%s)" % b]
        if re.match(r"^-?[0-9.]+$", b):
            return "%s %%g is %s %s" % (a, said, b), ["static_cast<double>(%s)" % a]
        return "%s %%g is %s %%g" % (a, said), ["static_cast<double>(%s)" % a, "static_cast<double>(%s)" % b]
    if re.match(r"^cpjs\w+\(.*\)$", term):
        return "%s does not hold" % term.replace("%", "%%"), []
    raise CpError("%s: no failure text says what the check %r refused (see tools/bindgen/README.md)" % (where, term))


def emit_refusal(e, f, fmt, values):
    e('        return JSB_FAIL_CP_REFUSED(cx, "cp.%s", %s);' % (f.script, ", ".join(['"%s"' % fmt] + values)))


def emit_native(e, f, where):
    e("// cp.%s(%s)" % (f.script, ", ".join(n for _, n in f.args)))
    e("bool %s(JSContext* cx, unsigned argc, JS::Value* vp)" % f.native)
    e("{")
    e("    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);")
    e("    if (argc != %d)" % len(f.args))
    e("        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);")
    if f.args:
        for kind, name in f.args:
            e("    " + CP_ARG_KINDS[kind][0].format(n=name))
        # Every argument is converted even after one fails, so that each valueOf hook runs; the
        # first that failed is named.
        for i, (kind, name) in enumerate(f.args):
            e("    const bool ok%d = %s;" % (i, CP_ARG_KINDS[kind][1].format(i=i, n=name)))
        for i, (kind, name) in enumerate(f.args):
            e("    if (!ok%d)" % i)
            emit_refusal(e, f, "argument %d (%s) is not %s" % (i + 1, name, CP_ARG_WANTED[kind]), [])
        test = CP_NUMBERS[f.numbers]
        for kind, name in f.args:
            if test and CP_ARG_KINDS[kind][2] and not (f.numbers == "not NaN" and kind != "float"):
                e("    if (!%s(%s))" % (test, name))
                emit_refusal(e, f, "%s is %s" % (name, "NaN" if f.numbers == "not NaN" else "not finite"), [])
        if f.check:
            e("    cpjsRefusalClear();")
            for term in split_terms(f.check):
                fmt, values = term_refusal(f, term, where)
                # A single call needs no parentheses of its own.
                simple = re.match(r"^!?[A-Za-z_]\w*\([^()]*\)$", term)
                e(("    if (!%s)" if simple and not term.startswith("!") else "    if (!(%s))") % term)
                e('        return JSB_FAIL_CP_REFUSED(cx, "cp.%s", "%%s", cpjsRefusal(%s));'
                  % (f.script, ", ".join(['"%s"' % fmt] + values)))
    call = f.call or "%s(%s)" % (f.function, ", ".join(n for _, n in f.args))
    if f.result == "void":
        e("    %s;" % call)
        e("    args.rval().setUndefined();")
    else:
        e("    args.rval().set(%s);" % CP_RESULTS[f.result].format(r=call))
    e("    return true;")
    e("}")
    e()


def generate(m, root, relpath, Emitter):
    header = Emitter()
    header("// generated from %s, edits are lost" % relpath(m.folder, root))
    header("// The natives of the `%s` namespace and the table of its classes." % m.object)
    header("#pragma once")
    header()
    header('#include "scripting/js-bindings/manual/cp/jsb_cp_natives.h"')
    header()
    natives = [f.native for f in m.functions] + [n for _, n, _ in m.manual_functions]
    for c in m.classes:
        natives += [n for _, n, _ in c.manual]
        if c.constructor_native:
            natives.append(c.constructor_native)
    declared = set()
    for n in natives:
        if n not in declared:
            declared.add(n)
            header("bool %s(JSContext* cx, unsigned argc, JS::Value* vp);" % n)
    header()
    header("// Defines every function of `%s` on it: the rows, then the hand-written ones." % m.object)
    header("void %s(JSContext* cx, JS::HandleObject target);" % m.define)

    source = Emitter()
    source("// generated from %s, edits are lost" % ", ".join(relpath(t, root) for t in m.tables))
    source('#include "jsb_%s_auto.h"' % m.name)
    source()
    source('#include "scripting/js-bindings/manual/js_manual_conversions.h"')
    source('#include "scripting/js-bindings/manual/jsb_failures.h"')
    for inc in m.includes:
        source('#include "%s"' % inc)
    source()
    for f in m.functions:
        if not f.manual:
            emit_native(source, f, f.where)

    def kind_of(f):
        return "CpKind::" + OBJECT_KINDS[f.result] if f.result in OBJECT_KINDS else "CpKind::None"
    source("namespace {")
    source()
    source("const CpFunctionRow kFunctionRows[] = {")
    for f in m.functions:
        source('    {"%s", %s, %d, %s},' % (f.script, f.native, f.arity, kind_of(f)))
    source("};")
    source()
    by_function = {f.function: f for f in m.functions if f.function}
    for c in m.classes:
        if c.constructors:
            source("const char* const k%sConstructors[] = {%s, nullptr};"
                   % (c.script, ", ".join('"%s"' % by_function[fn].script for fn in c.constructors)))
        if c.manual:
            source("const CpMethodRow k%sMethods[] = {" % c.script)
            for name, native, length in c.manual:
                source('    {"%s", %s, %d},' % (name, native, length))
            source("    {nullptr, nullptr, 0},")
            source("};")
    source()
    source("const CpClassRow kClassRows[] = {")
    for c in m.classes:
        source('    {"%s", %s, "%s", CpKind::%s, %s, %s, %s, %s},'
               % (c.script, '"%s"' % c.parent if c.parent else "nullptr", c.prefix, OBJECT_KINDS[c.kind],
                  "k%sConstructors" % c.script if c.constructors else "nullptr",
                  c.constructor_native or "nullptr",
                  '"%s"' % by_function[c.destroy].script if c.destroy else "nullptr",
                  "k%sMethods" % c.script if c.manual else "nullptr"))
    source("};")
    source()
    source("} // namespace")
    source()
    source("const CpFunctionRow* cpFunctionRows(size_t* count)")
    source("{")
    source("    *count = sizeof(kFunctionRows) / sizeof(kFunctionRows[0]);")
    source("    return kFunctionRows;")
    source("}")
    source()
    source("const CpClassRow* cpClassRows(size_t* count)")
    source("{")
    source("    *count = sizeof(kClassRows) / sizeof(kClassRows[0]);")
    source("    return kClassRows;")
    source("}")
    source()
    source("void %s(JSContext* cx, JS::HandleObject target)" % m.define)
    source("{")
    source("    static const JSFunctionSpec functions[] = {")
    for f in m.functions:
        source('        JS_FN("%s", %s, %d, JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT),'
               % (f.script, f.native, f.arity))
    for name, native, length in m.manual_functions:
        source('        JS_FN("%s", %s, %d, JSPROP_ENUMERATE | JSPROP_PERMANENT),' % (name, native, length))
    source("        JS_FS_END,")
    source("    };")
    source("    JS_DefineFunctions(cx, target, functions);")
    source("}")
    return {"jsb_%s_auto.h" % m.name: header.text(), "jsb_%s_auto.cpp" % m.name: source.text(),
            "jsb_%s_auto_manifest.js" % m.name: generate_manifest(m)}
