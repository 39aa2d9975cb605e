#!/usr/bin/env python3
"""bindgen: writes the script bindings of the engine from the binding tables.

    bindgen.py --auto engine/scripting/js-bindings/auto --out BUILD_DIR [--clang-format PATH]
    bindgen.py --auto ... --list-outputs      the files a run writes, one per line
    bindgen.py --auto ... --check             parse and validate only
    bindgen.py --where CLASS [--cases DIR]    the table entry of a class and the cases naming it

The tables are plain Python literals read with ast.literal_eval (nothing in them is run); their
format is described in README.md next to this file. Each module folder (auto/<module>/ with a
module.py and an order.py) gives a header, one source file per table file, a source file with the
module register function, and a manifest of every native for the shape test. Files whose content
did not change are left alone, so that a table edit rebuilds only what it touches.
"""

import argparse
import ast
import json
import os
import re
import shutil
import subprocess
import sys

import bindgen_cp
import bindgen_gl


class BindgenError(Exception):
    pass


# The kinds of module that are not a set of classes, each in a file of its own beside this one,
# named by the "kind" of their module.py; each gives load_modules, list_outputs and generate.
OTHER_KINDS = {"cp": bindgen_cp, "gl": bindgen_gl}
OTHER_KIND_ERRORS = (bindgen_cp.CpError, bindgen_gl.GLError)


# ---- Kinds -------------------------------------------------------------------------------------

# kind -> (C++ type, initial value or None, conversion function). Conversions take (cx, value, &out).
SIMPLE_ARG_KINDS = {
    "int": ("int32_t", "0", "jsb_to_int32"),
    "uint": ("uint32_t", "0", "jsb_to_uint32"),
    "ushort": ("unsigned short", "0", "jsval_to_ushort"),
    "uint16": ("uint16_t", "0", "jsval_to_uint16"),
    "ubyte": ("uint8_t", "0", "jsb_to_ubyte"),
    "ssize": ("ssize_t", "0", "jsval_to_ssize"),
    "long": ("long", "0", "jsval_to_long"),
    "ulong": ("unsigned long", "0", "jsval_to_ulong"),
    "float": ("float", "0.0f", "jsb_to_float"),
    "number": ("float", "0.0f", "jsb_to_float"),
    "double": ("double", "0.0", "jsb_to_double"),
    "string": ("std::string", None, "jsval_to_std_string"),
    "Vec2": ("engine::Vec2", None, "jsval_to_Vec2"),
    "point": ("engine::Vec2", None, "jsval_to_point"),
    "Vec3": ("engine::Vec3", None, "jsval_to_Vec3"),
    "Vec4": ("engine::Vec4", None, "jsval_to_Vec4"),
    "Quaternion": ("engine::Quaternion", None, "jsval_to_Quaternion"),
    "Size": ("engine::Size", None, "jsval_to_Size"),
    "Rect": ("engine::Rect", None, "jsval_to_Rect"),
    "Color3B": ("engine::Color3B", None, "jsval_to_Color3B"),
    "Color4B": ("engine::Color4B", None, "jsval_to_Color4B"),
    "Color4B_opaque": ("engine::Color4B", None, "jsval_to_Color4B_opaque"),
    "Color4F": ("engine::Color4F", None, "jsval_to_Color4F"),
    "BlendFunc": ("engine::BlendFunc", None, "jsval_to_BlendFunc"),
    "Mat4": ("engine::Mat4", None, "jsval_to_Mat4"),
    "AffineTransform": ("engine::AffineTransform", None, "jsval_to_AffineTransform"),
    "FontDefinition": ("engine::FontDefinition", None, "jsval_to_FontDefinition"),
    "Acceleration": ("engine::Acceleration", None, "jsval_to_Acceleration"),
    "Value": ("engine::Value", None, "jsval_to_Value"),
    "ValueMap": ("engine::ValueMap", None, "jsval_to_ValueMap"),
    "ValueVector": ("engine::ValueVector", None, "jsval_to_ValueVector"),
    "ValueMapIntKey": ("engine::ValueMapIntKey", None, "jsval_to_ValueMapIntKey"),
    "string_vector": ("std::vector<std::string>", None, "jsval_to_std_vector_string"),
    "int_vector": ("std::vector<int>", None, "jsval_to_std_vector_int"),
    "float_vector": ("std::vector<float>", None, "jsval_to_std_vector_float"),
    "Vec2_vector": ("std::vector<engine::Vec2>", None, "jsval_to_std_vector_Vec2"),
    "string_map": ("std::map<std::string, std::string>", None, "jsval_to_std_map_string_string"),
    "AnimationInfo": ("studio::timeline::AnimationInfo", None, "jsval_to_animationInfo"),
    "Ray": ("engine::Ray", None, "jsval_to_Ray"),
    "OBB": ("engine::OBB", None, "jsval_to_OBB"),
    "TerrainData": ("engine::Terrain::TerrainData", None, "jsval_to_TerrainData"),
    "NavMeshAgentParam": ("engine::NavMeshAgentParam", None, "jsval_to_NavMeshAgentParam"),
}
# Kinds whose conversion accepts undefined (the shape test must not expect them to fail).
ACCEPT_UNDEFINED = {"bool", "function", "Value", "ValueMap", "ValueMapIntKey", "string_map"}
# Kinds whose conversion raises an error of its own for undefined (the argument failure then keeps
# that error, so the script sees its text).
OWN_ERROR_ON_UNDEFINED = {"FontDefinition"}
TYPED_ARG_KINDS = {"object", "checked", "enum", "vector", "opaque"}
# Bound-object kinds: `object` (a native object of another class is the object failure in a native
# with one form), `checked` (it is a failed conversion there), `opaque` (no definition to test).
OBJECT_ARG_KINDS = {"object", "checked", "opaque"}
# Kinds an index argument may have: "int index < {self}->getCount()" is refused outside 0 .. count - 1.
INDEX_ARG_KINDS = {"int", "uint", "ushort", "uint16", "ubyte", "ssize", "long", "ulong"}
# `cstring`: converted as `string`, passed as a `const char*` into the converted text (a default, such
# as nullptr, when an optional one is not passed).

# Result kinds: kind -> expression template over `result` (None: handled specially).
SIMPLE_RESULT_KINDS = {
    "bool": "JS::BooleanValue(result)",
    "int": "int32_to_jsval(cx, result)",
    "uint": "uint32_to_jsval(cx, result)",
    "ushort": "ushort_to_jsval(cx, result)",
    "uint16": "ushort_to_jsval(cx, result)",
    "ubyte": "uint32_to_jsval(cx, result)",
    "ssize": "ssize_to_jsval(cx, result)",
    "long": "long_to_jsval(cx, result)",
    "ulong": "JS::NumberValue(static_cast<double>(result))",
    "float": "JS::NumberValue(static_cast<double>(result))",
    "number": "JS::NumberValue(static_cast<double>(result))",
    "double": "JS::NumberValue(result)",
    "string": "std_string_to_jsval(cx, result)",
    "cstring": "c_string_to_jsval(cx, result)",
    "Vec2": "Vec2_to_jsval(cx, result)",
    "point": "point_to_jsval(cx, result)",
    "Vec3": "Vec3_to_jsval(cx, result)",
    "Vec4": "Vec4_to_jsval(cx, result)",
    "Quaternion": "Quaternion_to_jsval(cx, result)",
    "Size": "Size_to_jsval(cx, result)",
    "Rect": "Rect_to_jsval(cx, result)",
    "Color3B": "Color3B_to_jsval(cx, result)",
    "Color4B": "Color4B_to_jsval(cx, result)",
    "Color4F": "Color4F_to_jsval(cx, result)",
    "BlendFunc": "BlendFunc_to_jsval(cx, result)",
    "Mat4": "Mat4_to_jsval(cx, result)",
    "AffineTransform": "AffineTransform_to_jsval(cx, result)",
    "FontDefinition": "FontDefinition_to_jsval(cx, result)",
    "ResourceData": "ResourceData_to_jsval(cx, result)",
    "Acceleration": "Acceleration_to_jsval(cx, result)",
    "Uniform": "Uniform_to_jsval(cx, result)",
    "MeshVertexAttrib": "MeshVertexAttrib_to_jsval(cx, result)",
    "OffMeshLinkData": "offMeshLinkData_to_jsval(cx, result)",
    "Value": "Value_to_jsval(cx, result)",
    "ValueMap": "ValueMap_to_jsval(cx, result)",
    "ValueVector": "ValueVector_to_jsval(cx, result)",
    "ValueMapIntKey": "ValueMapIntKey_to_jsval(cx, result)",
    "string_vector": "std_vector_string_to_jsval(cx, result)",
    "float_vector": "std_vector_float_to_jsval(cx, result)",
    "AnimationInfo": "animationInfo_to_jsval(cx, result)",
    # Records of the skeletal runtime (pointers, null for none): fresh plain objects that copy them.
    "spSkeleton": "spSkeleton_to_jsval(cx, result)",
    "spAnimationState": "spAnimationState_to_jsval(cx, result)",
    "spEvent": "spEvent_to_jsval(cx, result)",
}
# The C++ parameter type of a callback parameter of that kind.
CALLBACK_PARAM_TYPES = {
    "bool": "bool", "int": "int", "uint": "unsigned int", "ushort": "unsigned short", "uint16": "uint16_t",
    "ubyte": "uint8_t", "ssize": "ssize_t", "long": "long", "ulong": "unsigned long", "float": "float",
    "number": "float", "double": "double", "string": "const std::string&", "cstring": "const char*",
    "spSkeleton": "spSkeleton*", "spAnimationState": "spAnimationState*", "spEvent": "spEvent*",
}
# Headers the kinds need beyond the conversions header.
KIND_HEADERS = {
    "BlendFunc": "renderer/RenderTypes.h",
    "FontDefinition": "platform/Device.h",
    "Acceleration": "foundation/events/Acceleration.h",
    "Uniform": "renderer/GLProgram.h",
    "MeshVertexAttrib": "3d/Bundle3DData.h",
    "Ray": "scene/Ray.h",
    "OBB": "scene/AABB.h",
    "TerrainData": "scripting/js-bindings/manual/3d/jsb_engine_3d_manual.h",
    "NavMeshAgentParam": "scripting/js-bindings/manual/navmesh/jsb_engine_navmesh_manual.h",
    "OffMeshLinkData": "scripting/js-bindings/manual/navmesh/jsb_engine_navmesh_manual.h",
    "AnimationInfo": "scripting/js-bindings/manual/studio/jsb_studio_conversions.h",
    "spSkeleton": "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h",
    "spAnimationState": "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h",
    "spEvent": "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h",
}

CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t
char32_t class compl const constexpr const_cast continue decltype default delete do double dynamic_cast else
enum explicit export extern false float for friend goto if inline int long mutable namespace new noexcept
not not_eq nullptr operator or or_eq private protected public register reinterpret_cast return short signed
sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq""".split())
RESERVED_LOCALS = {"cx", "args", "argc", "vp", "cobj", "ok", "result", "function", "scope", "argv", "rval",
                   "callback", "jsclass", "proto", "ns", "global", "native"}

CLASS_KEYS = {"script", "native", "header", "parent", "constructor", "constructor_args", "extend", "ctor",
              "is_ref", "debug_name", "class_name", "functions", "static_functions", "sample",
              "constructor_check", "constructor_call", "finalize", "ready", "ready_report", "fields",
              "field_natives", "constructor_forms", "new_by_create", "new_form"}
FUNCTION_KEYS = {"script", "native", "args", "call", "result", "forms", "arity", "count_report", "manual",
                 "check", "access", "property", "before_ready"}
# A hand-written native is named, counted and placed by its entry; everything else is its own.
MANUAL_KEYS = {"script", "manual", "arity", "property"}
FORM_KEYS = {"args", "call", "result", "check"}
FIELD_KEYS = {"script", "field", "kind"}
# Field kinds: a public member of a plain record read and written through an accessor property.
# Lists and maps are built aside and stored whole, so a failed element leaves the member as it was.
SIMPLE_FIELD_KINDS = {"float", "int", "uint", "double", "bool", "string", "string_vector", "Vec2_vector"}
TYPED_FIELD_KINDS = {"vector", "map"}
CONSTRUCTOR_KINDS = {"native", "silent", "unavailable", "weak"}
# "property" of a function: the attributes it is defined with (the frame's constants).
PROPERTY_ATTRS = {
    "enumerable": "JSB_FUNCTION_ATTRS",
    "readonly": "JSB_FUNCTION_ATTRS_READONLY",
    "hidden": "JSB_FUNCTION_ATTRS_HIDDEN",
}


# ---- Table model -------------------------------------------------------------------------------

class Arg:
    """One argument of a form (or one parameter of a callback)."""

    def __init__(self, kind, ctype_name=None, name=None, default=None, callback=None, inner=None):
        self.kind = kind            # base kind word
        self.type = ctype_name      # object/enum/vector/raw: the qualified C++ class or type
        self.name = name
        self.default = default      # C++ expression for an optional argument
        self.callback = callback    # function: (list of Arg, result Result)
        self.inner = inner          # out: the Arg of the wrapped kind
        self.nonnull = False        # nonnull object/checked: null is a failed conversion
        self.below = None           # an index: the C++ count it must stay below (over {self}, {0} ...)
        self.enum_values = None     # enum: its enumerators' names, or "any" (set when the tables are linked)

    def fails_on_undefined(self):
        if self.kind == "out":
            return self.inner.fails_on_undefined()
        return self.kind not in ACCEPT_UNDEFINED

    def own_error_on_undefined(self):
        return (self.inner or self).kind in OWN_ERROR_ON_UNDEFINED


class Result:
    def __init__(self, kind, ctype_name=None):
        self.kind = kind
        self.type = ctype_name


class Form:
    def __init__(self, args, call, result, check=None):
        self.args = args
        self.call = call
        self.result = result
        self.check = check          # C++ condition over the converted arguments, or None

    def required(self):
        return sum(1 for a in self.args if a.default is None)


class Function:
    def __init__(self):
        self.script = None
        self.native = None
        self.forms = []
        self.arity = None
        self.plain_count = False
        self.manual = None
        self.property = "enumerable"
        self.static = False
        self.access = "public"
        self.where = ""

    def counts(self):
        counts = set()
        for form in self.forms:
            counts.update(range(form.required(), len(form.args) + 1))
        return sorted(counts)


class Field:
    """A public member of a record class, reached through an accessor property."""

    def __init__(self):
        self.script = None
        self.member = None
        self.kind = None
        self.type = None


class BoundClass:
    def __init__(self):
        self.where = ""
        self.module = None


def raw_type_and_name(words):
    """(C++ type, name or None) of the words after "raw": the type may take several words
    ("raw unsigned int* array"); a last word that is a plain name (not a C++ keyword) names it."""
    if len(words) > 1 and re.match(r"^[A-Za-z_]\w*$", words[-1]) and words[-1] not in CPP_KEYWORDS:
        return " ".join(words[:-1]), words[-1]
    return " ".join(words), None


def split_top_level(text, sep=","):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch in "(<[":
            depth += 1
        elif ch in ")>]":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current)
    return [p.strip() for p in parts]


class Module:
    def __init__(self, folder, settings, order, where_order):
        self.folder = folder
        self.name = settings["module"]
        self.namespace = settings["namespace"]
        self.register_all = settings["register_all"]
        self.cpp_namespace = settings.get("cpp_namespace", "engine")
        self.includes = list(settings.get("includes", []))
        self.order = order
        self.where_order = where_order
        self.tables = []            # (table stem, path, [BoundClass])
        self.classes = []
        self.enums = {}             # enum type -> (its values: enumerator names, or "any"; table path)
        self.eases = []             # Ease, in kind order (a kind is the place of its line)
        self.constants = []         # Constants, in table order

    def qualify(self, name):
        return name if "::" in name else "%s::%s" % (self.cpp_namespace, name)

    # -- specs --------------------------------------------------------------------------------

    def parse_result(self, text, where):
        if not isinstance(text, str):
            raise BindgenError("%s: a result kind is a string, not %r" % (where, text))
        words = text.split()
        if not words:
            raise BindgenError("%s: empty result kind" % where)
        if words[0] in ("void", "undefined"):
            kind = Result("void")
        elif words[0] in ("null", "callback"):
            kind = Result("null")
        elif words[:2] == ["new", "object"] and len(words) == 3:
            kind = Result("new object", self.qualify(words[2]))
        elif words[:2] == ["owned", "object"] and len(words) == 3:
            kind = Result("owned object", self.qualify(words[2]))
        elif words[:2] == ["adopted", "object"] and len(words) == 3:
            kind = Result("adopted object", self.qualify(words[2]))
        elif words[0] in ("object", "array", "map") and len(words) == 2:
            kind = Result(words[0], self.qualify(words[1]))
        elif words[0] == "enum" and len(words) <= 2:
            kind = Result("enum")
        elif words[0] in SIMPLE_RESULT_KINDS and len(words) == 1:
            kind = Result(words[0])
        else:
            raise BindgenError("%s: unknown result kind %r (see tools/bindgen/README.md)" % (where, text))
        return kind

    def parse_arg(self, text, where, callback_param=False):
        if isinstance(text, dict):
            unknown = set(text) - {"kind", "name", "default"}
            if unknown or "kind" not in text:
                raise BindgenError("%s: an argument dict has the keys kind, name, default" % where)
            spec = text["kind"] + (" " + text["name"] if text.get("name") else "")
            if text.get("default") is not None:
                spec += " = " + str(text["default"])
            text = spec
        if not isinstance(text, str) or not text.strip():
            raise BindgenError("%s: an argument is a string such as \"int tag\", not %r" % (where, text))
        default = None
        if "=" in text and not text.strip().startswith("function"):
            text, default = text.split("=", 1)
            default = default.strip()
            if not default:
                raise BindgenError("%s: empty default in %r" % (where, text))
        text = text.strip()
        below = None
        if " < " in text and not text.startswith("function"):
            # An index and the count it must stay below: "int index < {self}->getCount()".
            text, below = (part.strip() for part in text.split(" < ", 1))
            if not below:
                raise BindgenError("%s: empty count in %r" % (where, text))
        if text.startswith("function"):
            m = re.match(r"^function(?:\s+(\w+))?\s*(?:\((.*)\))?\s*(?:->\s*(\w+))?$", text)
            if not m:
                raise BindgenError("%s: a callback argument reads \"function name(kind name, ...) -> result\", "
                                   "not %r" % (where, text))
            params = []
            for i, p in enumerate(split_top_level(m.group(2) or "")):
                params.append(self.parse_callback_param(p, "%s: callback parameter %d" % (where, i + 1)))
            result = self.parse_result(m.group(3) or "void", where)
            if result.kind not in ("void", "bool"):
                raise BindgenError("%s: a callback returns void or bool, not %s" % (where, result.kind))
            return Arg("function", name=m.group(1), callback=(params, result))
        words = text.split()
        nonnull = words[0] == "nonnull"
        if nonnull:
            words = words[1:]
            if not words or words[0] not in ("object", "checked"):
                raise BindgenError("%s: \"nonnull\" goes before an object or checked kind (nonnull object "
                                   "Node child), not %r" % (where, text))
        kind = words[0]
        rest = words[1:]
        if below is not None and kind not in INDEX_ARG_KINDS:
            raise BindgenError("%s: only an integer kind (%s) takes a count to stay below, not %r"
                               % (where, ", ".join(sorted(INDEX_ARG_KINDS)), text))
        if kind == "out":
            if not rest or rest[0] not in SIMPLE_ARG_KINDS:
                raise BindgenError("%s: \"out\" takes a simple kind (out int x), not %r" % (where, text))
            inner = Arg(rest[0])
            name = rest[1] if len(rest) > 1 else None
            if len(rest) > 2:
                raise BindgenError("%s: too many words in %r" % (where, text))
            return Arg("out", name=name, default=default, inner=inner)
        ctype = None
        if kind == "raw":
            if not rest:
                raise BindgenError("%s: %r needs a type (\"raw engine::Viewport* viewport\")" % (where, text))
            return Arg("raw", *raw_type_and_name(rest), default)
        if kind in TYPED_ARG_KINDS:
            if not rest:
                raise BindgenError("%s: %r needs a type (\"%s Node child\")" % (where, text, kind))
            ctype = self.qualify(rest[0])
            rest = rest[1:]
        elif kind not in SIMPLE_ARG_KINDS and kind not in ("bool", "cstring"):
            raise BindgenError("%s: unknown argument kind %r in %r (see tools/bindgen/README.md)"
                               % (where, kind, text))
        if len(rest) > 1:
            raise BindgenError("%s: too many words in %r" % (where, text))
        name = rest[0] if rest else None
        if name is not None and not re.match(r"^[A-Za-z_]\w*$", name):
            raise BindgenError("%s: %r is not a name" % (where, name))
        arg = Arg(kind, ctype, name, default)
        arg.nonnull = nonnull
        arg.below = below
        return arg

    def parse_callback_param(self, text, where):
        words = text.split()
        if not words:
            raise BindgenError("%s: empty parameter" % where)
        if words[0] == "raw" and len(words) >= 2:
            # A parameter without a script form: the script function receives null in its place.
            return Arg("raw", *raw_type_and_name(words[1:]))
        if words[0] == "object" and len(words) in (2, 3):
            return Arg("object", self.qualify(words[1]), words[2] if len(words) == 3 else None)
        if words[0] == "enum" and len(words) in (2, 3):
            # The engine passes an enumeration; the script function gets its number.
            return Arg("enum", words[1], words[2] if len(words) == 3 else None)
        if words[0] in SIMPLE_RESULT_KINDS and len(words) in (1, 2):
            return Arg(words[0], None, words[1] if len(words) == 2 else None)
        raise BindgenError("%s: unknown callback parameter %r" % (where, text))

    # -- tables --------------------------------------------------------------------------------

    def parse_function(self, cls, spec, static, where):
        if not isinstance(spec, dict):
            raise BindgenError("%s: a function is a dict, not %r" % (where, spec))
        if "script" not in spec or not isinstance(spec["script"], str):
            raise BindgenError("%s: a function without \"script\"" % where)
        where = "%s: %sfunction %s" % (where, "static " if static else "", spec["script"])
        unknown = set(spec) - FUNCTION_KEYS
        if unknown:
            raise BindgenError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
        fn = Function()
        fn.where = where
        fn.static = static
        fn.script = spec["script"]
        fn.property = spec.get("property", "enumerable")
        fn.before_ready = bool(spec.get("before_ready", False))
        if fn.before_ready and static:
            raise BindgenError("%s: before_ready is for prototype natives (statics have no this-object)" % where)
        if fn.property not in PROPERTY_ATTRS:
            raise BindgenError("%s: property is one of %s" % (where, ", ".join(sorted(PROPERTY_ATTRS))))
        if "manual" in spec:
            if set(spec) - MANUAL_KEYS:
                raise BindgenError("%s: a hand-written native takes only the keys %s (not %s)"
                                   % (where, ", ".join(sorted(MANUAL_KEYS)), ", ".join(sorted(set(spec) - MANUAL_KEYS))))
            fn.manual = spec["manual"]
            if not isinstance(fn.manual, str) or not re.match(r"^\w+$", fn.manual):
                raise BindgenError("%s: manual names a function" % where)
            if not isinstance(spec.get("arity"), int) or spec["arity"] < 0:
                raise BindgenError("%s: a hand-written native states its arity" % where)
            fn.native = fn.manual
            fn.arity = spec["arity"]
            return fn
        default_result = spec.get("result", "void")
        default_call = spec.get("call", fn.script)
        if "forms" in spec:
            if "args" in spec:
                raise BindgenError("%s: give \"args\" or \"forms\", not both" % where)
            if not isinstance(spec["forms"], list) or not spec["forms"]:
                raise BindgenError("%s: \"forms\" is a non-empty list" % where)
            for i, form in enumerate(spec["forms"]):
                fwhere = "%s: form %d" % (where, i + 1)
                if not isinstance(form, dict) or set(form) - FORM_KEYS:
                    raise BindgenError("%s: a form is a dict with the keys %s" % (fwhere, ", ".join(sorted(FORM_KEYS))))
                args = [self.parse_arg(a, fwhere) for a in form.get("args", [])]
                if any(a.default is not None for a in args):
                    raise BindgenError("%s: optional arguments belong to a function with one form" % fwhere)
                fn.forms.append(Form(args, form.get("call", default_call),
                                     self.parse_result(form.get("result", default_result), fwhere),
                                     form.get("check", spec.get("check"))))
        else:
            args = [self.parse_arg(a, where) for a in spec.get("args", [])]
            seen_default = False
            for a in args:
                if a.default is not None:
                    seen_default = True
                elif seen_default:
                    raise BindgenError("%s: optional arguments must come last" % where)
            fn.forms.append(Form(args, default_call, self.parse_result(default_result, where), spec.get("check")))
        for form in fn.forms:
            for a in form.args:
                if static and a.below is not None and "{self}" in a.below:
                    raise BindgenError("%s: a static native has no {self} for its index's count" % where)
            if form.check is not None and not isinstance(form.check, str):
                raise BindgenError("%s: \"check\" is a C++ condition such as \"{0} != nullptr\"" % where)
            if form.call is not None and not isinstance(form.call, str):
                raise BindgenError("%s: \"call\" is a member name, an expression or None" % where)
            if form.call is None and form.result.kind not in ("void", "null"):
                raise BindgenError("%s: without a call the result can only be null or void" % where)
            if form.result.kind == "new object" and len(fn.forms) > 1:
                raise BindgenError("%s: \"new object\" is the result of a create function with one form" % where)
        first_call = fn.forms[0].call
        member = first_call if first_call and re.match(r"^\w+$", first_call) else None
        fn.native = spec.get("native", member or fn.script)
        if not re.match(r"^\w+$", fn.native):
            raise BindgenError("%s: native %r is not a name" % (where, fn.native))
        fn.arity = spec.get("arity", min(f.required() for f in fn.forms))
        if not isinstance(fn.arity, int) or fn.arity < 0:
            raise BindgenError("%s: arity is a count" % where)
        report = spec.get("count_report")
        if report not in (None, "plain", "numbers"):
            raise BindgenError("%s: count_report is \"plain\" or \"numbers\"" % where)
        fn.plain_count = static or len(fn.forms) > 1 or report == "plain"
        if report == "numbers" and (static or len(fn.forms) > 1):
            raise BindgenError("%s: static natives and natives with forms report counts plainly" % where)
        fn.access = spec.get("access", "public")
        if fn.access not in ("public", "protected"):
            raise BindgenError("%s: access is \"public\" or \"protected\"" % where)
        if fn.access == "protected":
            for form in fn.forms:
                if not (form.call and re.match(r"^\w+$", form.call)):
                    raise BindgenError("%s: a protected call names a member" % where)
        return fn

    def parse_field(self, spec, where):
        if not isinstance(spec, dict) or set(spec) - FIELD_KEYS or "script" not in spec or "kind" not in spec:
            raise BindgenError("%s: a field is a dict with the keys %s (script and kind required)"
                               % (where, ", ".join(sorted(FIELD_KEYS))))
        f = Field()
        f.script = spec["script"]
        f.member = spec.get("field", f.script)
        where = "%s: field %s" % (where, f.script)
        if not re.match(r"^\w+$", str(f.script)) or not re.match(r"^\w+$", str(f.member)):
            raise BindgenError("%s: script and field are names" % where)
        words = str(spec["kind"]).split()
        if len(words) == 1 and words[0] in SIMPLE_FIELD_KINDS:
            f.kind = words[0]
        elif len(words) == 2 and words[0] in TYPED_FIELD_KINDS:
            f.kind, f.type = words[0], self.qualify(words[1])
        else:
            raise BindgenError("%s: unknown field kind %r (see tools/bindgen/README.md)" % (where, spec["kind"]))
        return f

    def parse_class(self, spec, path):
        where = os.path.relpath(path)
        if not isinstance(spec, dict):
            raise BindgenError("%s: a class is a dict, not %r" % (where, spec))
        if "script" not in spec:
            raise BindgenError("%s: a class without \"script\"" % where)
        where = "%s: class %s" % (where, spec["script"])
        unknown = set(spec) - CLASS_KEYS
        if unknown:
            raise BindgenError("%s: unknown key(s) %s" % (where, ", ".join(sorted(unknown))))
        for key in ("native", "header"):
            if key not in spec:
                raise BindgenError("%s: missing \"%s\"" % (where, key))
        c = BoundClass()
        c.where = where
        c.module = self
        c.script = spec["script"]
        c.native = spec["native"]
        if "::" not in c.native:
            raise BindgenError("%s: native is qualified (\"engine::Node\")" % where)
        c.cls = c.native.split("::")[-1]
        headers = spec["header"]
        c.headers = [headers] if isinstance(headers, str) else list(headers)
        c.parent = spec.get("parent")
        c.constructor = spec.get("constructor", "native")
        if c.constructor not in CONSTRUCTOR_KINDS:
            raise BindgenError("%s: constructor is one of %s" % (where, ", ".join(sorted(CONSTRUCTOR_KINDS))))
        c.constructor_args = [self.parse_arg(a, where + ": constructor") for a in spec.get("constructor_args", [])]
        if any(a.below is not None for a in c.constructor_args):
            raise BindgenError("%s: an index with a count is an argument of a function, not of a constructor" % where)
        c.constructor_check = spec.get("constructor_check")
        c.constructor_call = spec.get("constructor_call")
        if c.constructor_args and c.constructor not in ("native", "weak"):
            raise BindgenError("%s: constructor_args need a constructor that constructs" % where)
        c.extend = bool(spec.get("extend", False))
        c.ctor = bool(spec.get("ctor", c.extend and c.constructor == "native"))
        if c.ctor and c.constructor != "native":
            raise BindgenError("%s: a ctor native needs a constructible class (constructor \"native\")" % where)
        c.is_ref = bool(spec.get("is_ref", True))
        c.new_by_create = bool(spec.get("new_by_create", True))
        c.new_form = spec.get("new_form")
        if c.new_form is not None and (not isinstance(c.new_form, str) or not re.match(r"^\w+$", c.new_form)):
            raise BindgenError("%s: new_form names a hand-written form" % where)
        if c.constructor == "weak" and c.is_ref:
            raise BindgenError("%s: the weak constructor is for classes not derived from engine::Ref" % where)
        if c.constructor == "native" and not c.is_ref:
            raise BindgenError("%s: a class not derived from engine::Ref constructs with \"weak\"" % where)
        c.finalize = bool(spec.get("finalize", False)) or c.constructor == "weak"
        if c.finalize and c.is_ref:
            raise BindgenError("%s: a finalizer deletes natives that scripts own: not for engine::Ref classes" % where)
        c.ready = spec.get("ready")
        if c.ready is not None and (not isinstance(c.ready, str) or "{self}" not in c.ready):
            raise BindgenError("%s: \"ready\" is a C++ condition over {self}" % where)
        c.ready_report = spec.get("ready_report", "uninitialised")
        if c.ready_report not in ("uninitialised", "unbound"):
            raise BindgenError("%s: ready_report is \"uninitialised\" or \"unbound\"" % where)
        if "ready_report" in spec and c.ready is None:
            raise BindgenError("%s: ready_report goes with a \"ready\" condition" % where)
        c.debug_name = spec.get("debug_name", c.native)
        c.class_name = spec.get("class_name", c.cls)
        c.fields = [self.parse_field(f, where) for f in spec.get("fields", [])]
        c.field_natives = spec.get("field_natives", "record")
        if c.field_natives not in ("record", "module"):
            raise BindgenError("%s: field_natives is \"record\" or \"module\"" % where)
        seen_fields = set()
        for f in c.fields:
            if f.script in seen_fields:
                raise BindgenError("%s: field %s listed twice" % (where, f.script))
            seen_fields.add(f.script)
        c.constructor_forms = []
        if "constructor_forms" in spec:
            if c.constructor != "native" or c.constructor_args:
                raise BindgenError("%s: constructor_forms replace constructor_args of a \"native\" constructor"
                                   % where)
            forms = spec["constructor_forms"]
            if not isinstance(forms, list) or len(forms) < 2:
                raise BindgenError("%s: constructor_forms is a list of at least two forms" % where)
            for i, form in enumerate(forms):
                fwhere = "%s: constructor form %d" % (where, i + 1)
                if not isinstance(form, dict) or set(form) - {"args", "call"}:
                    raise BindgenError("%s: a constructor form is a dict with the keys args, call" % fwhere)
                args = [self.parse_arg(a, fwhere) for a in form.get("args", [])]
                if any(a.default is not None or a.below is not None or a.kind in ("function", "raw", "out")
                       for a in args):
                    raise BindgenError("%s: constructor forms take plain arguments without defaults" % fwhere)
                c.constructor_forms.append(Form(args, form.get("call"), None))
        if c.new_form is not None and (c.constructor != "native" or c.constructor_args or c.constructor_forms):
            raise BindgenError("%s: new_form goes with a \"native\" constructor without arguments of its own" % where)
        c.functions = [self.parse_function(c, f, False, where) for f in spec.get("functions", [])]
        c.static_functions = [self.parse_function(c, f, True, where) for f in spec.get("static_functions", [])]
        sample = spec.get("sample")
        if sample is None and c.constructor == "native" and not c.constructor_args:
            sample = "new %s.%s()" % (self.namespace, c.script)
        c.sample = sample
        names = {}
        for fn in c.functions + c.static_functions:
            if fn.manual:
                # One hand-written native may stand under several names (an alias).
                continue
            key = fn.native
            if key in names:
                raise BindgenError("%s: two functions (%s and %s) make the native js_%s_%s; give one a "
                                   "\"native\"" % (fn.where, names[key], fn.script, self.name, c.cls + "_" + key))
            names[key] = fn.script
        for label, fns in (("prototype", c.functions), ("static", c.static_functions)):
            seen = set()
            for fn in fns:
                if fn.script in seen:
                    raise BindgenError("%s: %s function listed twice" % (fn.where, label))
                seen.add(fn.script)
        if c.ctor and any(fn.script == "ctor" for fn in c.functions):
            raise BindgenError("%s: \"ctor\" comes from the ctor key, not from the functions" % where)
        return c


class Ease:
    """One line of a table's "eases": an ease action that action.easing(descriptor) builds."""

    def __init__(self):
        self.cls = None             # the ease class's script name (and native name): "EaseIn"
        self.param = None           # "none", "rate", "period" or "bezier"
        self.default = None         # period: the C++ value a descriptor without one gets
        self.where = ""
        self.stem = None            # the table file (its source defines the maker)

    def descriptor(self):
        return self.cls[0].lower() + self.cls[1:]


EASE_PARAMS = {"none", "rate", "period", "bezier"}


def parse_ease(line, where, stem):
    if not isinstance(line, dict) or set(line) - {"ease", "param"} or "ease" not in line:
        raise BindgenError("%s: an ease is {\"ease\": <class>, \"param\": <none, rate, period = <value>, "
                           "bezier>}" % where)
    ease = Ease()
    ease.where = "%s (%s)" % (where, line["ease"])
    ease.stem = stem
    ease.cls = line["ease"]
    if not isinstance(ease.cls, str) or not re.match(r"^[A-Z]\w*$", ease.cls):
        raise BindgenError("%s: the ease is a class name" % where)
    words = str(line.get("param", "none")).split("=", 1)
    ease.param = words[0].strip()
    if ease.param not in EASE_PARAMS or (ease.param == "period") != (len(words) == 2):
        raise BindgenError("%s: param is none, rate, period = <value> or bezier" % ease.where)
    if len(words) == 2:
        ease.default = words[1].strip()
    return ease


class Constants:
    """One entry of a table's "constants": enumerators the script half reads, published as numbers on
    a script object (cc.EventListener.TOUCH_ONE_BY_ONE, cc.KEY.left)."""

    def __init__(self):
        self.object = None          # the script path of the object: "cc.EventListener"
        self.enum = None            # the qualified enum type: "engine::EventListener::Type"
        self.header = None          # the header declaring it, relative to engine/
        self.values = []            # (script name, enumerator)
        self.path = None            # the table file
        self.where = ""


def parse_constants(entry, where, namespace):
    keys = {"object", "enum", "header", "values"}
    if not isinstance(entry, dict) or set(entry) != keys:
        raise BindgenError("%s: a constants entry is {\"object\": <script path>, \"enum\": <type>, "
                           "\"header\": <header>, \"values\": [enumerators] or {name: enumerator}}" % where)
    c = Constants()
    c.object, c.enum, c.header = entry["object"], entry["enum"], entry["header"]
    c.where = "%s (%s)" % (where, c.object)
    word = re.compile(r"^[A-Za-z_]\w*$")
    if (not isinstance(c.object, str) or not all(word.match(part) for part in c.object.split("."))
            or c.object.split(".")[0] != namespace or "." not in c.object):
        raise BindgenError("%s: the object is a script path on the module's namespace (%s.<name>...)"
                           % (where, namespace))
    if not isinstance(c.enum, str) or not re.match(r"^[A-Za-z_][\w:]*$", c.enum):
        raise BindgenError("%s: the enum is a qualified C++ type" % c.where)
    if not isinstance(c.header, str) or not c.header:
        raise BindgenError("%s: the header is a path relative to engine/" % c.where)
    values = entry["values"]
    if isinstance(values, list):
        values = [(v, v) for v in values]
    elif isinstance(values, dict):
        values = list(values.items())
    else:
        values = None
    if not values or not all(isinstance(n, str) and word.match(n) and isinstance(e, str) and word.match(e)
                             for n, e in values):
        raise BindgenError("%s: values lists enumerators, or maps script names to enumerators" % c.where)
    enumerators = [e for _, e in values]
    if len(set(enumerators)) != len(enumerators):
        raise BindgenError("%s: an enumerator is published twice" % c.where)
    c.values = values
    return c


def read_literal(path):
    try:
        with open(path, encoding="utf-8") as f:
            source = f.read()
    except OSError as e:
        raise BindgenError("%s: cannot read: %s" % (path, e))
    try:
        return ast.literal_eval(source)
    except (SyntaxError, ValueError) as e:
        line = getattr(e, "lineno", None)
        raise BindgenError("%s%s: not a plain literal (%s)" % (os.path.relpath(path), ":%d" % line if line else "",
                                                               e.__class__.__name__ + ": " + str(e)))


def signature_sets(data, path):
    """The table file's named function sets: name -> list of function dicts."""
    sets = data.get("signatures", {})
    if not isinstance(sets, dict) or not all(isinstance(name, str) and isinstance(functions, list) and functions
                                             and all(isinstance(f, dict) for f in functions)
                                             for name, functions in sets.items()):
        raise BindgenError("%s: \"signatures\" maps names to non-empty lists of functions" % os.path.relpath(path))
    return sets


def enum_values(data, path):
    """The table file's enums: type -> its enumerators' names (the values a script may pass), or "any"
    for a scoped enum the engine takes whole (every int is a value)."""
    enums = data.get("enums", {})
    word = re.compile(r"^[A-Za-z_]\w*$")
    if not isinstance(enums, dict) or not all(
            isinstance(enum, str) and re.match(r"^[A-Za-z_][\w:]*$", enum)
            and (values == "any" or isinstance(values, list) and values
                 and all(isinstance(v, str) and word.match(v) for v in values))
            for enum, values in enums.items()):
        raise BindgenError("%s: \"enums\" maps qualified enum types to lists of their enumerators' names, or "
                           "to \"any\"" % os.path.relpath(path))
    for enum, values in enums.items():
        if values != "any" and len(set(values)) != len(values):
            raise BindgenError("%s: enum %s lists an enumerator twice" % (os.path.relpath(path), enum))
    return enums


def class_args(c):
    """(function, argument) of every argument a class's natives convert: forms and constructors."""
    for fn in c.functions + c.static_functions:
        for form in fn.forms:
            for a in form.args:
                yield fn.where, a
    for a in c.constructor_args:
        yield c.where + ": constructor", a
    for form in c.constructor_forms:
        for a in form.args:
            yield c.where + ": constructor", a


def for_class(value, native):
    """A signature set's value as a class sees it: {class} in its strings is the class's native class."""
    if isinstance(value, str):
        return value.replace("{class}", native)
    if isinstance(value, (list, tuple)):
        return type(value)(for_class(v, native) for v in value)
    if isinstance(value, dict):
        return {k: for_class(v, native) for k, v in value.items()}
    return value


def with_signatures(spec, sets, used, path):
    """The class with each signature set name in its function lists replaced by the set's functions,
    in place; the names of the sets it uses are added to used."""
    if not isinstance(spec, dict):
        return spec
    expanded = dict(spec)
    for key in ("functions", "static_functions"):
        if not isinstance(spec.get(key), list):
            continue
        functions = []
        for item in spec[key]:
            if not isinstance(item, str):
                functions.append(item)
                continue
            if item not in sets:
                raise BindgenError("%s: class %s: no signature set %r in this file"
                                   % (os.path.relpath(path), spec.get("script"), item))
            used.add(item)
            functions.extend(for_class(f, str(spec.get("native", ""))) for f in sets[item])
        expanded[key] = functions
    return expanded


def module_folders(auto):
    """(folder, settings) of each module folder under auto, in name order: the folders that hold a
    module.py, whose settings are a dict naming the module."""
    for entry in sorted(os.listdir(auto)):
        folder = os.path.join(auto, entry)
        settings_path = os.path.join(folder, "module.py")
        if not os.path.isfile(settings_path):
            continue
        settings = read_literal(settings_path)
        where = os.path.relpath(settings_path)
        if not isinstance(settings, dict):
            raise BindgenError("%s: a dict" % where)
        if not settings.get("module"):
            raise BindgenError("%s: missing \"module\"" % where)
        yield folder, settings


def load_modules(auto):
    """Reads every module; errors of single classes are collected so that one run names them all."""
    modules = []
    errors = []
    if not os.path.isdir(auto):
        raise BindgenError("%s: no such folder" % auto)
    for folder, settings in module_folders(auto):
        if settings.get("kind", "classes") != "classes":
            continue
        where = os.path.relpath(os.path.join(folder, "module.py"))
        for key in ("namespace", "register_all"):
            if key not in settings:
                raise BindgenError("%s: missing \"%s\"" % (where, key))
        order_path = os.path.join(folder, "order.py")
        order_data = read_literal(order_path) if os.path.isfile(order_path) else {"order": []}
        order = []
        for i, item in enumerate(order_data.get("order", [])):
            if isinstance(item, str):
                order.append((item, item))
            elif isinstance(item, (tuple, list)) and len(item) == 2:
                order.append((item[0], item[1]))
            else:
                raise BindgenError("%s: entry %d is a name or (script name, native class)"
                                   % (os.path.relpath(order_path), i + 1))
        module = Module(folder, settings, order, os.path.relpath(order_path))
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".py") or name in ("module.py", "order.py"):
                continue
            path = os.path.join(folder, name)
            data = read_literal(path)
            if not isinstance(data, dict) or set(data) - {"classes", "signatures", "enums", "eases", "constants"}:
                raise BindgenError("%s: a table file holds {\"classes\": [...]} and maybe {\"signatures\": {...}}, "
                                   "{\"enums\": {...}}, {\"eases\": [...]} and {\"constants\": [...]}"
                                   % os.path.relpath(path))
            stem = name[:-3]
            if not re.match(r"^\w+$", stem):
                raise BindgenError("%s: table file names are words (node.py, actions_interval.py)"
                                   % os.path.relpath(path))
            sets = signature_sets(data, path)
            for enum, values in enum_values(data, path).items():
                if enum in module.enums:
                    raise BindgenError("%s: enum %s is listed twice (also %s)"
                                       % (os.path.relpath(path), enum, os.path.relpath(module.enums[enum][1])))
                module.enums[enum] = (values, path)
            used = set()
            classes = []
            for spec in data.get("classes", []):
                try:
                    classes.append(module.parse_class(with_signatures(spec, sets, used, path), path))
                except BindgenError as e:
                    errors.append(str(e))
            for unused in sorted(set(sets) - used):
                errors.append("%s: signature set %r is used by no class" % (os.path.relpath(path), unused))
            for i, line in enumerate(data.get("eases", [])):
                try:
                    module.eases.append(parse_ease(line, "%s: ease %d" % (os.path.relpath(path), i + 1), stem))
                except BindgenError as e:
                    errors.append(str(e))
            for i, entry in enumerate(data.get("constants", [])):
                try:
                    constants = parse_constants(entry, "%s: constants %d" % (os.path.relpath(path), i + 1),
                                                module.namespace)
                    other = next((o for o in module.constants if o.object == constants.object), None)
                    if other is not None:
                        raise BindgenError("%s: %s is published twice (also %s)"
                                           % (constants.where, constants.object, other.where))
                    constants.path = path
                    module.constants.append(constants)
                except BindgenError as e:
                    errors.append(str(e))
            module.tables.append((stem, path, classes))
            module.classes.extend(classes)
        modules.append(module)
    if errors:
        raise BindgenError("\n".join(errors))
    return modules


def link(modules):
    """Checks the classes against each other and the order; sets parents and registration order."""
    enums = {}
    for m in modules:
        for enum, (values, path) in m.enums.items():
            if enum in enums:
                raise BindgenError("%s: enum %s is listed twice (also %s)"
                                   % (os.path.relpath(path), enum, os.path.relpath(enums[enum][1])))
            enums[enum] = (values, path)
    errors = []
    used = set()
    for m in modules:
        for c in m.classes:
            for where, a in class_args(c):
                if a.kind != "enum":
                    continue
                if a.type not in enums:
                    errors.append("%s: enum %s has no values: list its enumerators under \"enums\" in the table "
                                  "of its area (\"any\" where the engine takes every int)" % (where, a.type))
                    continue
                a.enum_values = enums[a.type][0]
                used.add(a.type)
    errors += ["%s: enum %s is listed but no argument takes it" % (os.path.relpath(path), enum)
               for enum, (values, path) in sorted(enums.items()) if enum not in used]
    if errors:
        raise BindgenError("\n".join(errors))
    by_native = {}
    for m in modules:
        for c in m.classes:
            if c.native in by_native:
                raise BindgenError("%s: %s is bound twice (also %s)" % (c.where, c.native, by_native[c.native].where))
            by_native[c.native] = c
    errors = ["%s: its parent %s has no table" % (c.where, c.parent)
              for m in modules for c in m.classes if c.parent is not None and c.parent not in by_native]
    if errors:
        raise BindgenError("\n".join(errors))
    for m in modules:
        by_cls = {}
        for c in m.classes:
            if c.cls in by_cls:
                raise BindgenError("%s: two classes of module %s are called %s (also %s)"
                                   % (c.where, m.name, c.cls, by_cls[c.cls].where))
            by_cls[c.cls] = c
        for c in m.classes:
            c.parent_class = by_native.get(c.parent) if c.parent is not None else None
        position = {}
        for index, (script, cls) in enumerate(m.order):
            if cls in position:
                raise BindgenError("%s: %s is listed twice" % (m.where_order, cls))
            position[cls] = index
        tabled = {c.cls for c in m.classes}
        errors = ["%s: %s (native %s) is missing from %s" % (c.where, c.script, c.native, m.where_order)
                  for c in m.classes if c.cls not in position]
        errors += ["%s: entry %d, class %s (native %s), has no table" % (m.where_order, index + 1, script, cls)
                   for index, (script, cls) in enumerate(m.order) if cls not in tabled]
        if errors:
            raise BindgenError("\n".join(errors))
        for c in m.classes:
            script = m.order[position[c.cls]][0]
            if script != c.script:
                raise BindgenError("%s: %s lists native %s as script class %s" % (c.where, m.where_order, c.cls, script))
            c.position = position[c.cls]
        for c in m.classes:
            p = c.parent_class
            if p is not None and p.module is m and p.position > c.position:
                raise BindgenError("%s: registered at %d, before its parent %s at %d (%s)"
                                   % (c.where, c.position + 1, p.script, p.position + 1, m.where_order))
        m.registered = sorted(m.classes, key=lambda c: c.position)
        for c in m.classes:
            for fn in c.functions + c.static_functions:
                for form in fn.forms:
                    r = form.result
                    if r.kind == "adopted object":
                        target = by_native.get(r.type)
                        if target is None or not target.finalize:
                            raise BindgenError("%s: an adopted %s is deleted by its class's finalizer: that class "
                                               "needs a table with \"finalize\": True" % (fn.where, r.type))
        m.by_cls = by_cls
        m.by_native = by_native
        seen = set()
        for ease in m.eases:
            target = by_cls.get(ease.cls)
            if target is None or not inherits(target, "engine::ActionEase"):
                raise BindgenError("%s: no ease class of this module's tables is called %s" % (ease.where, ease.cls))
            if ease.cls in seen:
                raise BindgenError("%s: %s is listed twice" % (ease.where, ease.cls))
            seen.add(ease.cls)
            ease.native = target.native


def inherits(c, native):
    """Whether class c is native or derives from it through the tables."""
    while c is not None:
        if c.native == native:
            return True
        c = c.parent_class
    return False


# ---- Code ----------------------------------------------------------------------------------------

# A native's definition and declaration start with it.
NATIVE_SIGNATURE = "bool %s(JSContext* cx, uint32_t argc, JS::Value* vp)"


def class_native_name(c, method):
    """js_<module>_<Class>_<method>: the natives' names, which their messages begin with."""
    return "js_%s_%s_%s" % (c.module.name, c.cls, method)


def native_name(c, fn):
    """The C name of a table function's native: the generated one's, or the hand-written one it names."""
    return fn.manual or class_native_name(c, fn.native)


def emit_native_head(e, name):
    e(NATIVE_SIGNATURE % name)
    e("{")
    e("    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);")


def local_name(arg, index, taken):
    name = arg.name or "arg%d" % index
    if name in CPP_KEYWORDS or name in RESERVED_LOCALS or name in taken:
        name = name + "Arg"
    while name in taken:
        name += "_"
    taken.add(name)
    return name


class Emitter:
    def __init__(self):
        self.lines = []

    def __call__(self, text=""):
        self.lines.append(text)

    def text(self):
        return "\n".join(self.lines) + "\n"


def arg_declaration(arg, name):
    if arg.kind == "out":
        return arg_declaration(arg.inner, name)
    if arg.kind == "cstring":
        return "std::string %sText;\n%sconst char* %s = %s;" % (name, "{indent}", name, arg.default or "nullptr")
    if arg.kind == "bool":
        return "bool %s = %s;" % (name, arg.default or "false")
    if arg.kind in OBJECT_ARG_KINDS:
        return "%s* %s = %s;" % (arg.type, name, arg.default or "nullptr")
    if arg.kind == "enum":
        return "%s %s%s;" % (arg.type, name, " = " + arg.default if arg.default else "{}")
    if arg.kind == "vector":
        return "engine::Vector<%s*> %s;" % (arg.type, name)
    if arg.kind == "function":
        return None
    ctype, init, _ = SIMPLE_ARG_KINDS[arg.kind]
    value = arg.default or init
    return "%s %s%s;" % (ctype, name, " = " + value if value else "")


def conversion_call(arg, name, value):
    """The expression converting value into name, for kinds whose conversion returns success."""
    if arg.kind == "out":
        return conversion_call(arg.inner, name, value)
    if arg.kind == "cstring":
        return "jsb_to_cstring(cx, %s, &%sText, &%s)" % (value, name, name)
    if arg.kind == "enum":
        if arg.enum_values == "any":
            return "jsb_to_enum(cx, %s, &%s)" % (value, name)
        return "jsb_to_enum(cx, %s, &%s, %s)" % (value, name, enum_values_name(arg.type))
    if arg.kind == "vector":
        return "jsval_to_ccvector(cx, %s, &%s)" % (value, name)
    return "%s(cx, %s, &%s)" % (SIMPLE_ARG_KINDS[arg.kind][2], value, name)


def enum_values_name(enum):
    return "jsb_enum_values_" + re.sub(r"\W+", "_", enum)


def emit_enum_values(e, enum, values):
    """The values a script may pass as enum, and a switch naming each of them, so that an enumerator
    the table lacks fails the build. A guard keeps one definition per unity batch."""
    name = enum_values_name(enum)
    e("#ifndef %s_DEFINED" % name.upper())
    e("#define %s_DEFINED" % name.upper())
    e("#pragma GCC diagnostic push")
    e("#pragma GCC diagnostic error \"-Wswitch\"")
    e("[[maybe_unused]] static constexpr bool %s_listed(%s value)" % (name, enum))
    e("{")
    e("    switch (value) {")
    for v in values:
        e("    case %s::%s:" % (enum, v))
    e("        return true;")
    e("    }")
    e("    return false;")
    e("}")
    e("#pragma GCC diagnostic pop")
    e("static constexpr %s %s[] = {%s};" % (enum, name, ", ".join("%s::%s" % (enum, v) for v in values)))
    e("#endif")
    e()


def object_conversion(arg):
    # An opaque class has no definition the frame could test a native object against.
    return "jsb_to_opaque" if arg.kind == "opaque" else "jsb_to_object"


def callback_param_type(param):
    if param.kind == "object":
        return "%s*" % param.type
    if param.kind == "enum":
        return param.type
    if param.kind == "raw":
        return param.type
    if param.kind == "Uniform":
        return "engine::Uniform*"
    if param.kind in CALLBACK_PARAM_TYPES:
        return CALLBACK_PARAM_TYPES[param.kind]
    if param.kind in SIMPLE_RESULT_KINDS:
        if param.kind == "Acceleration":
            return "engine::Acceleration*"
        return "const %s&" % SIMPLE_ARG_KINDS[param.kind][0]
    raise BindgenError("no parameter type for %s" % param.kind)


def value_of(kind, ctype_name, expr):
    """A JS::Value expression for a native value of a result kind."""
    if kind == "raw":
        return "JS::NullValue()"
    if kind == "object":
        return "jsb_object_to_jsval<%s>(cx, %s)" % (ctype_name, expr)
    if kind == "enum":
        return "int32_to_jsval(cx, static_cast<int32_t>(%s))" % expr
    return SIMPLE_RESULT_KINDS[kind].replace("result", expr)


def emit_callback(e, indent, arg, name, value):
    params, result = arg.callback
    ptypes = [callback_param_type(p) for p in params]
    ret = "bool" if result.kind == "bool" else "void"
    fail_return = "return false;" if ret == "bool" else "return;"
    pnames = []
    taken = set()
    for i, p in enumerate(params):
        pnames.append(local_name(p, i, taken))
    e("%sstd::function<%s(%s)> %s;" % (indent, ret, ", ".join(ptypes), name))
    e("%sif (std::shared_ptr<JSFunctionWrapper> function = jsb_make_callback(cx, args, %s)) {" % (indent, value))
    params_text = ", ".join(t if p.kind == "raw" else "%s %s" % (t, n) for t, n, p in zip(ptypes, pnames, params))
    e("%s    %s = [function](%s) {" % (indent, name, params_text))
    body = indent + "        "
    e("%sJSBCallbackScope scope;" % body)
    e("%sif (!scope.live())" % body)
    e("%s    %s" % (body, fail_return))
    e("%sJSContext* cx = scope.cx();" % body)
    if params:
        e("%sJS::RootedValueArray<%d> argv(cx);" % (body, len(params)))
        for i, (p, n) in enumerate(zip(params, pnames)):
            e("%sargv[%d].set(%s);" % (body, i, value_of(p.kind, p.type, n)))
    e("%sJS::RootedValue rval(cx);" % body)
    argv = "argv" if params else "JS::HandleValueArray::empty()"
    if ret == "bool":
        e("%sreturn scope.invoke(*function, %s, &rval) && JS::ToBoolean(rval);" % (body, argv))
    else:
        e("%sscope.invoke(*function, %s, &rval);" % (body, argv))
    e("%s    };" % indent)
    e("%s}" % indent)


def substitute(fn, text, names):
    text = text.replace("{self}", "cobj").replace("{args}", ", ".join(names))

    def index(m):
        i = int(m.group(1))
        if i >= len(names):
            raise BindgenError("%s: {%d} is used but the form has %d argument(s)" % (fn.where, i, len(names)))
        return names[i]
    return re.sub(r"\{(\d+)\}", index, text)


def protected_accessor(c, member):
    return "jsb_protected_%s_%s_%s" % (c.module.name, c.cls, member)


def call_expression(c, fn, form, names):
    call = form.call
    if re.match(r"^\w+$", call):
        if fn.access == "protected":
            accessor = protected_accessor(c, call)
            if fn.static:
                return "%s::%s(%s)" % (accessor, call, ", ".join(names))
            return "(cobj->*&%s::%s)(%s)" % (accessor, call, ", ".join(names))
        target = "%s::%s" % (c.native, call) if fn.static else "cobj->%s" % call
        return "%s(%s)" % (target, ", ".join(names))
    return substitute(fn, call, names)


def emit_call_and_result(e, indent, c, fn, form, names):
    r = form.result
    if form.call is None:
        e("%sargs.rval().set%s();" % (indent, "Null" if r.kind == "null" else "Undefined"))
        e("%sreturn true;" % indent)
        return
    call = call_expression(c, fn, form, names)
    if r.kind == "void":
        e("%s%s;" % (indent, call))
        e("%sargs.rval().setUndefined();" % indent)
    elif r.kind == "null":
        e("%s%s;" % (indent, call))
        e("%sargs.rval().setNull();" % indent)
    else:
        e("%sconst auto& result = %s;" % (indent, call))
        if r.kind == "object":
            e("%sargs.rval().set(jsb_object_to_jsval<%s>(cx, result));" % (indent, r.type))
        elif r.kind == "adopted object":
            e("%sargs.rval().set(jsb_adopted_object_to_jsval<%s>(cx, result));" % (indent, r.type))
        elif r.kind == "owned object":
            e("%sargs.rval().set(jsb_owned_object_to_jsval<%s>(cx, result));" % (indent, r.type))
        elif r.kind == "new object":
            e("%sargs.rval().set(jsb_new_object_to_jsval<%s>(cx, result, \"%s\"));" % (indent, r.type, r.type))
        elif r.kind == "array":
            e("%sargs.rval().set(ccvector_to_jsval(cx, result));" % indent)
        elif r.kind == "map":
            e("%sargs.rval().set(ccmap_to_jsval(cx, result));" % indent)
        elif r.kind == "bool":
            e("%sargs.rval().setBoolean(result);" % indent)
        else:
            e("%sargs.rval().set(%s);" % (indent, value_of(r.kind, r.type, "result")))
    e("%sreturn true;" % indent)


def arg_names(form):
    taken, names = set(), []
    for i, a in enumerate(form.args):
        names.append(local_name(a, i, taken))
    return names


def call_names(form, names):
    return ["&" + n if a.kind == "out" else n for a, n in zip(form.args, names)]


def unbound_condition(c):
    """The "ready" condition of the class or of its nearest ancestor with one, when that one says
    its objects count as unbound until it holds (ready_report "unbound"); else None."""
    while c is not None:
        if c.ready:
            return c.ready if c.ready_report == "unbound" else None
        c = c.parent_class
    return None


def emit_unbound_arg(e, indent, owner, a, n, name):
    """An object argument of a class whose objects count as unbound until its condition holds: one
    that does not hold is the object failure, as an object without a native object is."""
    condition = unbound_condition(getattr(owner.module, "by_native", {}).get(a.type))
    if condition:
        e("%sif (%s && !(%s))" % (indent, n, condition.replace("{self}", n)))
        e("%s    return JSB_FAIL_OBJECT(cx, \"%s\");" % (indent, name))


def emit_object_arg_of_form(e, ind, owner, a, n, value, name):
    """A bound-object argument of one form among several: an object without a native object ends the
    native, anything else that does not fit rejects the form."""
    e("%s%s" % (ind, arg_declaration(a, n)))
    e("%sconst JsbObjectArg %sState = %s(%s, &%s);" % (ind, n, object_conversion(a), value, n))
    e("%sif (%sState == JsbObjectArg::noNative)" % (ind, n))
    e("%s    return JSB_FAIL_OBJECT(cx, \"%s\");" % (ind, name))
    e("%sif (%sState != JsbObjectArg::ok%s)" % (ind, n, " || !" + n if a.nonnull else ""))
    e("%s    break;" % ind)
    emit_unbound_arg(e, ind, owner, a, n, name)


def emit_collected_arg(e, indent, owner, a, n, value, name, declared):
    """One argument of a native with one form (or of a constructor): every conversion is attempted
    and `ok` collects them; only the object failure ends the native at once. `declared`: the local
    exists already (an optional argument declares it with its default). `owner`: the class whose
    native this is."""
    if a.kind == "bool":
        e("%s%s = JS::ToBoolean(%s);" % (indent, n if declared else "const bool " + n, value))
    elif a.kind == "function":
        emit_callback(e, indent, a, n, value)
    elif a.kind in OBJECT_ARG_KINDS:
        if not declared:
            e("%s%s" % (indent, arg_declaration(a, n)))
        e("%sconst JsbObjectArg %sState = %s(%s, &%s);" % (indent, n, object_conversion(a), value, n))
        if a.kind == "checked":
            e("%sif (%sState == JsbObjectArg::noNative)" % (indent, n))
        else:
            e("%sif (%sState == JsbObjectArg::noNative || %sState == JsbObjectArg::otherClass)" % (indent, n, n))
        e("%s    return JSB_FAIL_OBJECT(cx, \"%s\");" % (indent, name))
        emit_unbound_arg(e, indent, owner, a, n, name)
        if a.nonnull:
            e("%sok &= %sState == JsbObjectArg::ok && %s != nullptr;" % (indent, n, n))
        else:
            e("%sok &= %sState == JsbObjectArg::ok;" % (indent, n))
    else:
        if not declared:
            e("%s%s" % (indent, arg_declaration(a, n).replace("{indent}", indent)))
        e("%sok &= %s;" % (indent, conversion_call(a, n, value)))


def index_conditions(owner, args, names):
    """The range tests of the index arguments, C++ conditions over the converted arguments."""
    return ["jsb_index_below(%s, %s)" % (n, substitute(owner, a.below, names))
            for a, n in zip(args, names) if a.below is not None]


def emit_collected_verdict(e, failable, check, name, indexes=()):
    """After the collected conversions: the argument failure when one failed, an index is out of its
    range or the check does not hold."""
    if failable:
        e("    if (!ok)")
        e("        return JSB_FAIL_ARGS(cx, \"%s\");" % name)
    for condition in indexes:
        e("    if (!%s)" % condition)
        e("        return JSB_FAIL_ARGS(cx, \"%s\");" % name)
    if check:
        e("    if (!(%s))" % check)
        e("        return JSB_FAIL_ARGS(cx, \"%s\");" % name)


def emit_single_form(e, c, fn, name):
    form = fn.forms[0]
    req, full = form.required(), len(form.args)
    if req == full:
        cond = "argc != %d" % req
    elif req == 0:
        cond = "argc > %d" % full
    else:
        cond = "argc < %d || argc > %d" % (req, full)
    e("    if (%s)" % cond)
    if fn.plain_count:
        e("        return jsb_fail_no_match(cx, \"%s\");" % name)
    else:
        e("        return jsb_fail_count(cx, \"%s\", argc, %d);" % (name, req))
    names = arg_names(form)
    raw = any(a.kind == "raw" for a in form.args)
    failable = any(a.kind not in ("bool", "function", "raw") for a in form.args)
    if failable:
        e("    bool ok = true;")
    raw_said = set()
    for i, (a, n) in enumerate(zip(form.args, names)):
        value = "args[%d]" % i
        indent = "    "
        if raw and a.kind in ("bool", "function"):
            # Never fails and is never used: the native refuses whatever it is.
            continue
        if a.kind == "raw":
            if a.type not in raw_said:
                e("    // %s has no script form: this native can never call the engine." % a.type)
                raw_said.add(a.type)
            continue
        if a.default is not None:
            decl = arg_declaration(a, n)
            if decl:
                e("    " + decl.replace("{indent}", "    "))
            e("    if (argc > %d) {" % i)
            indent = "        "
        emit_collected_arg(e, indent, c, a, n, value, name, a.default is not None)
        if a.default is not None:
            e("    }")
    if raw:
        # Nothing the script passes can stand for the engine's argument: after converting the others
        # (their failures are the same failure) the native always refuses.
        if failable:
            e("    (void)ok;")
        elif fn.static:
            e("    (void)args;")
        e("    return JSB_FAIL_ARGS(cx, \"%s\");" % name)
        return
    emit_collected_verdict(e, failable, substitute(fn, form.check, names) if form.check else None, name,
                           index_conditions(fn, form.args, names))
    emit_call_and_result(e, "    ", c, fn, form, call_names(form, names))


def emit_forms(e, c, fn, name):
    # Forms are tried in table order; neighbours of one count share their count test.
    for number, form in enumerate(fn.forms):
        names = arg_names(form)
        count = len(form.args)
        opens = number == 0 or len(fn.forms[number - 1].args) != count
        closes = number == len(fn.forms) - 1 or len(fn.forms[number + 1].args) != count
        if opens:
            e("    if (argc == %d) {" % count)
        else:
            e("        jsb_next_form(cx);")
        e("        do {")
        ind = "            "
        complete = True
        for i, (a, n) in enumerate(zip(form.args, names)):
            value = "args[%d]" % i
            if a.kind == "raw":
                e("%s// %s has no script form: this form never matches." % (ind, a.type))
                e("%sbreak;" % ind)
                complete = False
                break
            if a.kind == "bool":
                e("%sconst bool %s = JS::ToBoolean(%s);" % (ind, n, value))
            elif a.kind == "function":
                emit_callback(e, ind, a, n, value)
            elif a.kind in OBJECT_ARG_KINDS:
                emit_object_arg_of_form(e, ind, c, a, n, value, name)
            else:
                e("%s%s" % (ind, arg_declaration(a, n).replace("{indent}", ind)))
                e("%sif (!%s)" % (ind, conversion_call(a, n, value)))
                e("%s    break;" % ind)
        if complete:
            for condition in index_conditions(fn, form.args, names):
                e("%sif (!%s)" % (ind, condition))
                e("%s    break;" % ind)
            if form.check:
                e("%sif (!(%s))" % (ind, substitute(fn, form.check, names)))
                e("%s    break;" % ind)
            emit_call_and_result(e, ind, c, fn, form, call_names(form, names))
        e("        } while (false);")
        if closes:
            e("    }")
    e("    return jsb_fail_no_match(cx, \"%s\");" % name)


def ready_condition(c):
    """The "ready" condition of the class or of its nearest ancestor that has one, or None."""
    while c is not None:
        if c.ready:
            return c.ready
        c = c.parent_class
    return None


def emit_native(e, c, fn):
    if fn.manual:
        return
    name = native_name(c, fn)
    emit_native_head(e, name)
    if not fn.static:
        e("    %s* cobj = jsb_get_native_this<%s>(args);" % (c.native, c.native))
        e("    if (!cobj)")
        e("        return JSB_FAIL_THIS(cx, \"%s\");" % name)
        ready = ready_condition(c)
        if ready and not fn.before_ready:
            e("    if (!(%s))" % ready.replace("{self}", "cobj"))
            if unbound_condition(c):
                e("        return JSB_FAIL_THIS(cx, \"%s\");" % name)
            else:
                e("        return jsb_fail_uninitialised(cx, \"%s\");" % name)
    if len(fn.forms) == 1:
        emit_single_form(e, c, fn, name)
    else:
        emit_forms(e, c, fn, name)
    e("}")
    e()


def field_native(c, f, verb):
    """The accessor natives, named after the member (the script name may differ), which their
    messages begin with: js_get_<Class>_<member> for record classes, or as the class's other natives
    with get_<member> (field_natives "module")."""
    if c.field_natives == "module":
        return class_native_name(c, "%s_%s" % (verb, f.member))
    return "js_%s_%s_%s" % (verb, c.cls, f.member)


def emit_field(e, c, f):
    getter, setter = field_native(c, f, "get"), field_native(c, f, "set")
    member = "cobj->%s" % f.member
    # Record fields keep their module's own text for a missing native object.
    no_native = "JSB_FAIL_THIS" if c.field_natives == "module" else "jsb_fail_no_native"
    emit_native_head(e, getter)
    e("    %s* cobj = jsb_get_native_this<%s>(args);" % (c.native, c.native))
    e("    if (!cobj)")
    e("        return %s(cx, \"%s\");" % (no_native, getter))
    if f.kind in ("float", "double"):
        e("    args.rval().setNumber(static_cast<double>(%s));" % member)
    elif f.kind == "uint":
        e("    args.rval().set(uint32_to_jsval(cx, %s));" % member)
    elif f.kind == "int":
        e("    args.rval().setInt32(static_cast<int32_t>(%s));" % member)
    elif f.kind == "bool":
        e("    args.rval().setBoolean(%s);" % member)
    else:
        value = {"string": "std_string_to_jsval(cx, %s)", "string_vector": "std_vector_string_to_jsval(cx, %s)",
                 "Vec2_vector": "jsb_points_to_jsval(cx, %s)", "vector": "ccvector_to_jsval(cx, %s)",
                 "map": "jsb_ccmap_copy_to_jsval(cx, %s)"}[f.kind] % member
        e("    args.rval().set(%s);" % value)
        if f.kind != "string":
            # The array or object could not be made: nothing to give, and nothing to say.
            e("    if (args.rval().isNull())")
            e("        return jsb_fail_silent(cx);")
    e("    return true;")
    e("}")
    e()
    emit_native_head(e, setter)
    e("    %s* cobj = jsb_get_native_this<%s>(args);" % (c.native, c.native))
    e("    if (!cobj)")
    e("        return %s(cx, \"%s\");" % (no_native, setter))
    e("    JS::RootedValue value(cx, args.get(0));")
    # Module-named fields report a value that does not convert as " : Error processing new value"
    # and take only numbers that are numbers (NaN fails).
    new_value = c.field_natives == "module"
    if f.kind in ("uint", "double"):
        e("    %s number = 0;" % ("uint32_t" if f.kind == "uint" else "double"))
        e("    if (!%s(cx, value, &number))" % ("jsb_to_uint32" if f.kind == "uint" else "jsb_to_double"))
        e("        return JSB_FAIL_NEW_VALUE(cx, \"%s\");" % setter)
        e("    %s = number;" % member)
    elif f.kind == "float":
        e("    double number = 0;")
        e("    if (!JS::ToNumber(cx, value, &number))")
        e("        return false;")
        e("    %s = static_cast<float>(number);" % member)
    elif f.kind == "int":
        e("    int32_t number = 0;")
        e("    if (!JS::ToInt32(cx, value, &number))")
        e("        return false;")
        e("    %s = number;" % member)
    elif f.kind == "bool":
        e("    %s = JS::ToBoolean(value);" % member)
    elif f.kind == "string":
        e("    std::string text;")
        e("    if (!jsval_to_std_string(cx, value, &text))")
        e("        return %s(cx, \"%s\");" % ("JSB_FAIL_NEW_VALUE" if new_value else "JSB_FAIL_ARGS", setter))
        e("    %s = std::move(text);" % member)
    elif f.kind == "string_vector":
        e("    std::vector<std::string> list;")
        e("    if (!jsval_to_std_vector_string(cx, value, &list))")
        e("        return jsb_fail_args_stop(cx, __FILE__, __LINE__, \"%s\");" % setter)
        e("    %s = std::move(list);" % member)
    elif f.kind == "Vec2_vector":
        e("    std::vector<engine::Vec2> points;")
        e("    if (!jsb_points_from_jsval(cx, value, &points))")
        e("        return jsb_fail_silent(cx);")
        e("    %s = std::move(points);" % member)
    elif f.kind == "vector":
        e("    engine::Vector<%s*> list;" % f.type)
        e("    if (!jsb_ccvector_from_jsval(cx, value, \"%s\", &list))" % setter)
        e("        return false;")
        e("    %s = list;" % member)
    elif f.kind == "map":
        e("    if (value.isNullOrUndefined()) {")
        e("        args.rval().setUndefined();")
        e("        return true;")
        e("    }")
        e("    engine::Map<std::string, %s*> map;" % f.type)
        e("    if (!jsb_ccmap_from_jsval(cx, value, \"%s\", &map))" % setter)
        e("        return false;")
        e("    %s = map;" % member)
    e("    args.rval().setUndefined();")
    e("    return true;")
    e("}")
    e()


def emit_constructor_forms(e, c, name, finish="jsb_construct"):
    """The constructor (or the ctor, `finish` "jsb_ctor") of a class with several engine
    constructors: forms tried in table order as in an overloaded native; none fitting is the
    no-match failure."""
    for form in c.constructor_forms:
        names = arg_names(form)
        e("    if (argc == %d) {" % len(form.args))
        e("        jsb_next_form(cx);")
        e("        do {")
        ind = "            "
        for i, (a, n) in enumerate(zip(form.args, names)):
            value = "args[%d]" % i
            if a.kind == "bool":
                e("%sconst bool %s = JS::ToBoolean(%s);" % (ind, n, value))
            elif a.kind in OBJECT_ARG_KINDS:
                emit_object_arg_of_form(e, ind, c, a, n, value, name)
            else:
                e("%s%s" % (ind, arg_declaration(a, n).replace("{indent}", ind)))
                e("%sif (!%s)" % (ind, conversion_call(a, n, value)))
                e("%s    break;" % ind)
        call = substitute(c, form.call, names) if form.call else ", ".join(names)
        e("%sauto* cobj = jsb_new_native<%s>(%s);" % (ind, c.native, call))
        e("%sif (!cobj)" % ind)
        e("%s    return jsb_fail_alloc(cx, \"%s\");" % (ind, name))
        e("%sreturn %s(cx, args, cobj, \"%s\");" % (ind, finish, c.debug_name))
        e("        } while (false);")
        e("    }")
    e("    return jsb_fail_no_match(cx, \"%s\");" % name)


def emit_constructor_args(e, c, name):
    """Converts the engine constructor's arguments (undefined when not passed); returns their names."""
    names = arg_names(Form(c.constructor_args, None, None))
    if not c.constructor_args:
        return names
    failable = any(a.kind not in ("bool", "function") for a in c.constructor_args)
    if failable:
        e("    bool ok = true;")
    for i, (a, n) in enumerate(zip(c.constructor_args, names)):
        if a.kind in ("function", "raw", "out"):
            raise BindgenError("%s: constructor arguments of kind %s are not supported" % (c.where, a.kind))
        emit_collected_arg(e, "    ", c, a, n, "args.get(%d)" % i, name, False)
    emit_collected_verdict(e, failable, substitute(c, c.constructor_check, names) if c.constructor_check else None,
                           name)
    if c.constructor_call:
        return [substitute(c, c.constructor_call, names)]
    return names


def emit_constructor(e, c):
    if c.constructor == "unavailable":
        e("bool %s(JSContext* cx, uint32_t, JS::Value*)" % class_native_name(c, "constructor"))
        e("{")
        e("    return jsb_fail_unavailable(cx);")
        e("}")
        e()
        return
    if c.constructor == "silent":
        return
    name = class_native_name(c, "constructor")
    emit_native_head(e, name)
    if c.constructor_forms:
        emit_constructor_forms(e, c, name)
        e("}")
        e()
        emit_ctor(e, c)
        return
    names = emit_constructor_args(e, c, name)
    if not names and c.constructor != "weak":
        # The engine object waits for _ctor, whose create may make the one new gives.
        own = ", &" + c.new_form if c.new_form else ""
        e("    return jsb_construct_deferred<%s>(cx, args, \"%s\"%s);" % (c.native, name, own))
        e("}")
        e()
        emit_ctor(e, c)
        return
    e("    auto* cobj = jsb_new_native<%s>(%s);" % (c.native, ", ".join(names)))
    e("    if (!cobj)")
    e("        return jsb_fail_alloc(cx, \"%s\");" % name)
    if c.constructor == "weak":
        e("    return jsb_construct_weak(cx, args, cobj, \"%s\");" % c.debug_name)
    else:
        e("    return jsb_construct(cx, args, cobj, \"%s\");" % c.debug_name)
    e("}")
    e()
    emit_ctor(e, c)


def emit_ctor(e, c):
    if c.ctor:
        name = class_native_name(c, "ctor")
        emit_native_head(e, name)
        e("    if (!args.thisv().isObject())")
        e("        return JSB_FAIL_THIS(cx, \"%s\");" % name)
        # A second native object would take the script object over and leave the first unbound.
        e("    if (jsb_get_js_proxy(&args.thisv().toObject()))")
        e("        return jsb_fail_already_bound(cx, \"%s\");" % name)
        if c.constructor_forms:
            emit_constructor_forms(e, c, name, "jsb_ctor")
            e("}")
            e()
            return
        names = emit_constructor_args(e, c, name)
        e("    auto* cobj = jsb_new_native<%s>(%s);" % (c.native, ", ".join(names)))
        e("    if (!cobj)")
        e("        return jsb_fail_alloc(cx, \"%s\");" % name)
        e("    return jsb_ctor(cx, args, cobj, \"%s\");" % c.debug_name)
        e("}")
        e()


def constructor_native(c):
    if c.constructor == "silent":
        return "refusing_constructor"
    return class_native_name(c, "constructor")


def prototype_global(c):
    return "jsb_%s_%s_prototype" % (c.module.name, c.cls)


def class_global(c):
    return "jsb_%s_%s_class" % (c.module.name, c.cls)


def emit_spec_table(e, c, fns, var, with_ctor):
    e("    static const JSFunctionSpec %s[] = {" % var)
    for fn in fns:
        e("        JS_FN(\"%s\", %s, %d, %s)," % (fn.script, native_name(c, fn), fn.arity, PROPERTY_ATTRS[fn.property]))
    if with_ctor:
        e("        JS_FN(\"ctor\", %s, 0, JSB_FUNCTION_ATTRS)," % class_native_name(c, "ctor"))
    e("        JS_FS_END,")
    e("    };")


def emit_register(e, c):
    m = c.module
    e("void js_register_%s_%s(JSContext* cx, JS::HandleObject ns)" % (m.name, c.cls))
    e("{")
    emit_spec_table(e, c, c.functions, "methods", c.ctor)
    if c.static_functions:
        emit_spec_table(e, c, c.static_functions, "staticMethods", False)
    if c.fields:
        e("    static const JSPropertySpec properties[] = {")
        for f in c.fields:
            e("        JS_PSGS(\"%s\", %s, %s, JSPROP_ENUMERATE | JSPROP_PERMANENT),"
              % (f.script, field_native(c, f, "get"), field_native(c, f, "set")))
        e("        JS_PS_END,")
        e("    };")
    else:
        e("    static const JSPropertySpec properties[] = {JS_PS_END};")
    if c.finalize:
        e("    static const JSClassOps finalizingOps = {nullptr, nullptr, nullptr, nullptr, nullptr,")
        e("                                             nullptr, jsb_finalize_weak<%s>, nullptr, nullptr, nullptr};"
          % c.native)
        e("    JSClass* jsclass = jsb_bind_class(\"%s\", &finalizingOps);" % c.script)
    else:
        e("    JSClass* jsclass = jsb_bind_class(\"%s\");" % c.script)
    e("    if (!jsclass)")
    e("        return;")
    if c.parent_class is not None:
        e("    JS::RootedObject parentProto(cx, %s);" % prototype_global(c.parent_class))
    else:
        e("    JS::RootedObject parentProto(cx);")
    e("    JS::RootedObject proto(cx, JS_InitClass(cx, ns, parentProto, jsclass, %s, 0, properties, methods, nullptr,"
      % constructor_native(c))
    e("                                            %s));" % ("staticMethods" if c.static_functions else "nullptr"))
    e("    jsb_bind_prototype(cx, &%s, jsclass, &%s, proto, \"%s\", %s);"
      % (class_global(c), prototype_global(c), c.class_name, "true" if c.is_ref else "false"))
    e("    if (!proto)")
    e("        return;")
    e("    jsb_register_class<%s>(cx, jsclass, proto, parentProto);" % c.native)
    if c.extend:
        e("    jsb_bind_extend(cx, ns, \"%s\", \"%s\");" % (m.namespace, c.script))
    e("}")
    e()


def table_relpath(path, root):
    return os.path.relpath(path, root).replace(os.sep, "/")


def generate_table(m, stem, path, classes, root):
    e = Emitter()
    e("// generated from %s, edits are lost" % table_relpath(path, root))
    e("// Classes: %s." % ", ".join("%s.%s (%s)" % (m.namespace, c.script, c.native) for c in classes))
    e("#include \"jsb_%s_auto.h\"" % m.name)
    e()
    headers = []

    def include(header):
        if header not in headers:
            headers.append(header)

    for c in classes:
        for h in c.headers:
            include(h)
        for f in c.fields:
            named = getattr(m, "by_native", {}).get(f.type)
            if named is not None:
                for h in named.headers:
                    include(h)
        for fn in c.functions + c.static_functions:
            for form in fn.forms:
                kinds = [a.kind for a in form.args] + [a.inner.kind for a in form.args if a.inner]
                kinds += [p.kind for a in form.args if a.callback for p in a.callback[0]]
                for kind in kinds + [form.result.kind]:
                    if kind in KIND_HEADERS:
                        include(KIND_HEADERS[kind])
                # A class an argument or result names is complete here when a table binds it: its
                # conversions test and cast it.
                for thing in list(form.args) + [form.result]:
                    if thing.kind == "opaque":
                        continue
                    named = getattr(m, "by_native", {}).get(getattr(thing, "type", None))
                    if named is not None:
                        for h in named.headers:
                            include(h)
    for h in m.includes + headers:
        e("#include \"%s\"" % h)
    e("#include \"scripting/js-bindings/manual/jsb_bind_frame.h\"")
    if any(ease.stem == stem for ease in m.eases):
        e("#include <cmath>")
        e("#include <new>")
    e()
    listed = []
    for c in classes:
        for _, a in class_args(c):
            if a.kind == "enum" and a.enum_values != "any" and a.type not in listed:
                listed.append(a.type)
                emit_enum_values(e, a.type, a.enum_values)
    for c in classes:
        e("// ---- %s.%s %s" % (m.namespace, c.script, "-" * max(4, 96 - len(c.script) - len(m.namespace))))
        e()
        e("JSClass* %s = nullptr;" % class_global(c))
        e("JS::Heap<JSObject*> %s;" % prototype_global(c))
        e()
        members = []
        for fn in c.functions + c.static_functions:
            if fn.access == "protected":
                for form in fn.forms:
                    if form.call not in members:
                        members.append(form.call)
        for member in members:
            e("// %s::%s is protected (the class's create functions call it); this gives the natives the" % (c.native, member))
            e("// same access without changing the class.")
            e("struct %s : %s {" % (protected_accessor(c, member), c.native))
            e("    using %s::%s;" % (c.native, member))
            e("};")
            e()
        for fn in c.functions:
            emit_native(e, c, fn)
        for fn in c.static_functions:
            emit_native(e, c, fn)
        for f in c.fields:
            emit_field(e, c, f)
        emit_constructor(e, c)
        emit_register(e, c)
    emit_eases(e, m, stem)
    return e.text()


def generate_header(m, root):
    e = Emitter()
    e("// generated from %s, edits are lost" % table_relpath(m.folder, root))
    e("// The %s module's script classes on `%s`: per class its register function, its class record and" % (m.name, m.namespace))
    e("// prototype globals (null until registered, reset when the global context goes) and its natives.")
    e("#pragma once")
    e()
    e("#include \"scripting/js-bindings/manual/jsb_js_api.h\"")
    if m.eases:
        e("#include \"foundation/base/Ref.h\"")
        e()
        e("namespace engine {")
        e("class ActionInterval;")
        e("}")
    if any(c.new_form for c in m.registered):
        e()
        e("struct JsbOwnForm;")
    e()
    declared = set()
    for c in m.registered:
        e("// %s.%s (%s)" % (m.namespace, c.script, c.native))
        e("extern JSClass* %s;" % class_global(c))
        e("extern JS::Heap<JSObject*> %s;" % prototype_global(c))
        e("void js_register_%s_%s(JSContext* cx, JS::HandleObject ns);" % (m.name, c.cls))
        if c.new_form:
            e("extern const JsbOwnForm %s;" % c.new_form)
        for fn in c.functions + c.static_functions:
            # A hand-written native may serve several classes; it is declared once, where it first appears.
            if native_name(c, fn) in declared:
                continue
            declared.add(native_name(c, fn))
            e(NATIVE_SIGNATURE % native_name(c, fn) + ";")
        for f in c.fields:
            e(NATIVE_SIGNATURE % field_native(c, f, "get") + ";")
            e(NATIVE_SIGNATURE % field_native(c, f, "set") + ";")
        if c.constructor != "silent":
            e(NATIVE_SIGNATURE % constructor_native(c) + ";")
        if c.ctor:
            e(NATIVE_SIGNATURE % class_native_name(c, "ctor") + ";")
        e()
    e("bool refusing_constructor(JSContext* cx, unsigned argc, JS::Value* vp);")
    e()
    if m.eases:
        e("// The eases of the tables' \"eases\", which action.easing(descriptor) builds: kind k is line k;")
        e("// params are the descriptor's param, param2, param3 and param4 (NaN where absent). Null for a kind")
        e("// past the list, a rate that is NaN, or an ease whose allocation or init failed.")
        e("constexpr int jsb_%s_ease_kinds = %d;" % (m.name, len(m.eases)))
        e("bool jsb_%s_ease_reads_bezier(int kind);" % m.name)
        e("engine::RefPtr<engine::ActionInterval> jsb_%s_make_ease(int kind, engine::ActionInterval* inner, "
          "const double params[4]);" % m.name)
        e()
    if m.constants:
        e("// Defines the numbers the tables' \"constants\" publish (%s), from the engine's enumerators;"
          % ", ".join(c.object for c in m.constants))
        e("// %s calls it once its classes are defined." % m.register_all)
        e("void jsb_%s_bind_constants(JSContext* cx, JS::HandleObject global);" % m.name)
        e()
    e("// Defines every class above on `%s` (made on the global when it is missing), parents first." % m.namespace)
    e("void %s(JSContext* cx, JS::HandleObject global);" % m.register_all)
    return e.text()


def generate_register_all(m, root):
    e = Emitter()
    e("// generated from %s and the tables beside it, edits are lost" % table_relpath(os.path.join(m.folder, "order.py"), root))
    e("#include \"jsb_%s_auto.h\"" % m.name)
    e()
    e("#include \"scripting/js-bindings/manual/jsb_bind_frame.h\"")
    for header in sorted({c.header for c in m.constants}):
        e("#include \"%s\"" % header)
    e()
    if m.constants:
        e("void jsb_%s_bind_constants(JSContext* cx, JS::HandleObject global)" % m.name)
        e("{")
        for constants in m.constants:
            e("    // %s, from %s" % (constants.object, table_relpath(constants.path, root)))
            e("    jsb_bind_constants(cx, global, \"%s\", {" % constants.object)
            for name, enumerator in constants.values:
                e("        {\"%s\", static_cast<int32_t>(%s::%s)}," % (name, constants.enum, enumerator))
            e("    });")
        e("}")
        e()
    e("void %s(JSContext* cx, JS::HandleObject global)" % m.register_all)
    e("{")
    e("    JS::RootedObject ns(cx);")
    e("    jsb_bind_namespace(cx, global, \"%s\", &ns);" % m.namespace)
    e("    if (!ns)")
    e("        return;")
    for c in m.registered:
        e("    js_register_%s_%s(cx, ns);" % (m.name, c.cls))
    if m.constants:
        e("    jsb_%s_bind_constants(cx, global);" % m.name)
    half = script_half(m)
    if half:
        e("    // The script half of these classes, as data for the fixed code (jsb_bind_script_half).")
        e("    static const char scriptHalf[] = R\"jsb(%s)jsb\";" % half)
        e("    jsb_bind_script_half(cx, global, scriptHalf);")
    e("}")
    return e.text()


def lower_first(name):
    return name[0].lower() + name[1:]


def create_function(c):
    return next((fn for fn in c.static_functions if fn.script == "create"), None)


def makes_by_create(c):
    """Whether new makes a class's objects through its create (jsb_bind_script_half): not where the
    native constructor takes the arguments itself, nor where the table keeps new to the engine's
    constructor ("new_by_create": False)."""
    return (c.constructor == "native" and c.is_ref and create_function(c) is not None
            and not c.constructor_args and not c.constructor_forms and c.new_by_create)


def root_class(c):
    while c.parent_class is not None:
        c = c.parent_class
    return c


def script_half(m):
    """The module's script half as data, the JSON text jsb_bind_script_half hands to the fixed code
    of engine/scripting/script/jsb_script_half.js: every class whose new makes an engine object and
    that has a create makes it through that create, and the core module's eases get their
    descriptors and its actions their shortcuts."""
    made = []
    for c in m.registered:
        create = create_function(c)
        if not makes_by_create(c):
            continue
        root = root_class(c)
        counts = None if create.manual else list(create.counts())
        made.append(["%s.%s" % (root.module.namespace, root.script), "%s.%s" % (m.namespace, c.script), counts])
    eases = [[ease.descriptor(), ease.param] for ease in m.eases]
    names = {ease.descriptor() for ease in m.eases}
    shortcuts = []
    if m.namespace == "cc":
        for c in m.registered:
            create = create_function(c)
            if (create is None or not inherits(c, "engine::Action") or inherits(c, "engine::ActionEase")
                    or lower_first(c.script) in names):
                continue
            shortcuts.append([lower_first(c.script), c.script])
    if not made and not eases and not shortcuts:
        return ""
    def rows(name, values):
        return "\"%s\": [%s]" % (name, ",".join("\n    " + json.dumps(v) for v in values))
    return "{\"namespace\": %s,\n %s,\n %s,\n %s}\n" % (
        json.dumps(m.namespace), rows("made", made), rows("eases", eases), rows("shortcuts", shortcuts))


def emit_eases(e, m, stem):
    """The maker of the eases action.easing(...) builds, for the table file that lists them."""
    eases = [ease for ease in m.eases if ease.stem == stem]
    if not eases:
        return
    name = m.name
    e("// ---- The eases action.easing(descriptor) builds %s" % ("-" * 50))
    e()
    e("namespace {")
    e()
    e("template <class T, class... A>")
    e("engine::RefPtr<engine::ActionInterval> jsb_%s_ease_made(engine::ActionInterval* inner, A... a)" % name)
    e("{")
    e("    auto ease = engine::RefPtr<T>::adopt(new (std::nothrow) T());")
    e("    if (!ease || !ease->initWithAction(inner, a...))")
    e("        return nullptr;")
    e("    return ease;")
    e("}")
    e()
    e("} // namespace")
    e()
    e("bool jsb_%s_ease_reads_bezier(int kind)" % name)
    e("{")
    bezier = [str(k) for k, ease in enumerate(m.eases) if ease.param == "bezier"]
    e("    return %s;" % (" || ".join("kind == %s" % k for k in bezier) if bezier else "false"))
    e("}")
    e()
    e("engine::RefPtr<engine::ActionInterval> jsb_%s_make_ease(int kind, engine::ActionInterval* inner, "
      "const double params[4])" % name)
    e("{")
    e("    switch (kind) {")
    for kind, ease in enumerate(m.eases):
        e("    case %d: // %s.%s" % (kind, m.namespace, ease.descriptor()))
        if ease.param == "none":
            e("        return jsb_%s_ease_made<%s>(inner);" % (name, ease.native))
        elif ease.param == "rate":
            e("        if (std::isnan(params[0]))")
            e("            return nullptr;")
            e("        return jsb_%s_ease_made<%s>(inner, static_cast<float>(params[0]));" % (name, ease.native))
        elif ease.param == "period":
            e("        return jsb_%s_ease_made<%s>(inner, std::isnan(params[0]) ? %s : static_cast<float>(params[0]));"
              % (name, ease.native, ease.default))
        else:
            e("    {")
            e("        auto ease = jsb_%s_ease_made<%s>(inner);" % (name, ease.native))
            e("        if (ease)")
            e("            static_cast<%s*>(ease.get())->setBezierParamer(" % ease.native)
            e("                static_cast<float>(params[0]), static_cast<float>(params[1]), static_cast<float>(params[2]),")
            e("                static_cast<float>(params[3]));")
            e("        return ease;")
            e("    }")
    e("    default:")
    e("        return nullptr;")
    e("    }")
    e("}")
    e()


def script_path(c):
    """A script expression for the class's prototype, also when a later class took its name."""
    m = c.module
    later = [o for o in m.registered if o.script == c.script and o.position > c.position]
    if not later:
        return "%s.%s.prototype" % (m.namespace, c.script)
    last = max(later, key=lambda o: o.position)
    depth, p = 0, last
    while p is not None and p is not c:
        p = p.parent_class
        depth += 1
    if p is None:
        return None
    expr = "%s.%s.prototype" % (m.namespace, c.script)
    for _ in range(depth):
        expr = "Object.getPrototypeOf(%s)" % expr
    return expr


def bad_count(fn):
    """The argument count whose undefined arguments must fail, and the failure expected then."""
    if fn.manual:
        return None, None
    if len(fn.forms) == 1:
        form = fn.forms[0]
        req = form.required()
        for count in (req, len(form.args)):
            if any(a.fails_on_undefined() for a in form.args[:count]):
                own = any(a.own_error_on_undefined() for a in form.args[:count])
                return count, "any" if own else "args"
        return None, None
    for count in fn.counts():
        forms = [f for f in fn.forms if len(f.args) == count]
        if forms and all(any(a.fails_on_undefined() for a in f.args) for f in forms):
            return count, "nomatch"
    return None, None


def manifest_kind(arg):
    """An argument's kind as the manifest spells it: the kind word, then its class or type
    ("object engine::Node", "out int", "nonnull checked engine::Bone")."""
    if arg.kind == "out":
        return "out " + manifest_kind(arg.inner)
    words = ["nonnull"] if arg.nonnull else []
    words.append(arg.kind)
    if arg.type and arg.kind != "raw":
        words.append(arg.type)
    return " ".join(words)


def manifest_forms(forms):
    return [[manifest_kind(a) for a in f.args] for f in forms]


def generate_manifest(m):
    entries = []
    for c in m.registered:
        path = script_path(c)
        for fn in c.functions + c.static_functions:
            bad, bad_kind = bad_count(fn)
            entries.append({
                "className": c.script,
                "native": native_name(c, fn),
                "name": fn.script,
                "isStatic": fn.static,
                "owner": (path[:-len(".prototype")] if path.endswith("%s.prototype" % c.script) else
                          path + ".constructor") if fn.static and path else path,
                "counts": fn.counts(),
                "arity": fn.arity,
                "required": min(f.required() for f in fn.forms) if fn.forms else None,
                "plain": fn.plain_count,
                "bad": bad,
                "badKind": bad_kind,
                "manual": bool(fn.manual),
                "sample": c.sample,
                "forms": manifest_forms(fn.forms),
            })
    classes = [{"className": c.script, "native": c.native, "prototype": script_path(c), "classNameValue": c.class_name,
                "isRef": c.is_ref, "constructor": c.constructor, "extend": c.extend, "ctor": c.ctor,
                "constructorArgs": len(c.constructor_args), "newByCreate": makes_by_create(c),
                "constructorCounts": sorted({len(f.args) for f in c.constructor_forms}),
                "constructorForms": (manifest_forms(c.constructor_forms) if c.constructor_forms else
                                     [[manifest_kind(a) for a in c.constructor_args]]),
                "fields": [{"name": f.script, "getter": field_native(c, f, "get"), "setter": field_native(c, f, "set"),
                            "kind": f.kind, "moduleNamed": c.field_natives == "module"} for f in c.fields],
                "parent": script_path(c.parent_class) if c.parent_class is not None else None, "sample": c.sample}
               for c in m.registered]
    eases = [{"descriptor": "%s.%s" % (m.namespace, ease.descriptor()), "kind": kind,
              "className": "%s.%s" % (m.namespace, ease.cls), "param": ease.param}
             for kind, ease in enumerate(m.eases)]
    constants = [{"object": c.object, "enum": c.enum, "names": [name for name, _ in c.values]} for c in m.constants]
    body = json.dumps({"module": m.name, "namespace": m.namespace, "classes": classes, "natives": entries,
                       "eases": eases, "constants": constants},
                      indent=1, sort_keys=True)
    return ("// generated from the tables of module %s, edits are lost\n"
            "// Every native of the module, for the table-driven shape test.\n"
            "var jsbManifest_%s = %s;\n" % (m.name, m.name, body))


def list_outputs(auto, out):
    """The files a run writes. Taken from the folder and file names alone, so that the build can
    be configured while a table does not parse yet (the run names the fault then)."""
    files = []
    for folder, settings in module_folders(auto):
        name = settings["module"]
        if settings.get("kind") in OTHER_KINDS:
            files.extend(OTHER_KINDS[settings["kind"]].list_outputs(name, out))
            continue
        files.append(os.path.join(out, "jsb_%s_auto.h" % name))
        files.append(os.path.join(out, "jsb_%s_auto.cpp" % name))
        for table in sorted(os.listdir(folder)):
            if table.endswith(".py") and table not in ("module.py", "order.py"):
                files.append(os.path.join(out, "jsb_%s_auto_%s.cpp" % (name, table[:-3])))
        files.append(os.path.join(out, "jsb_%s_auto_manifest.js" % name))
    return files


def format_code(text, clang_format, style_file):
    if not clang_format:
        return text
    try:
        done = subprocess.run([clang_format, "--style=file:" + style_file, "--assume-filename=generated.cpp"],
                              input=text.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    except (OSError, subprocess.CalledProcessError):
        # Formatting is a courtesy to readers; the code is valid without it.
        return text
    return done.stdout.decode()


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


# ---- Where a class is ---------------------------------------------------------------------------

# The repository this file sits in: --where reads its tables and script cases by default.
REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def table_entries(auto):
    """(script path, native class or None, table file, line) of every class entry under auto, in
    folder and file order; the line is where the entry's dict opens. Read from the files' syntax, so
    that a class is found in every kind of module, also while a table holds faults a run refuses."""
    if not os.path.isdir(auto):
        raise BindgenError("%s: no such folder" % auto)
    for folder, settings in module_folders(auto):
        # The other kinds' object is named after the kind where their module.py does not say.
        namespace = settings.get("namespace") or settings.get("object") or settings.get("kind")
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".py") or name in ("module.py", "order.py"):
                continue
            path = os.path.join(folder, name)
            read_literal(path)
            with open(path, encoding="utf-8") as f:
                tree = ast.parse(f.read(), mode="eval").body
            pairs = zip(tree.keys, tree.values) if isinstance(tree, ast.Dict) else []
            classes = [v for k, v in pairs if isinstance(k, ast.Constant) and k.value == "classes"]
            for entry in (classes[0].elts if classes and isinstance(classes[0], ast.List) else []):
                if not isinstance(entry, ast.Dict):
                    continue
                words = {k.value: v.value for k, v in zip(entry.keys, entry.values)
                         if isinstance(k, ast.Constant) and isinstance(v, ast.Constant)}
                if isinstance(words.get("script"), str):
                    yield ("%s.%s" % (namespace, words["script"]), words.get("native"), path, entry.lineno)


def names_class(script_path, native, name):
    """Whether name stands for the class: its script path (cc.ControlButton), its script name
    (ControlButton) or its native class, qualified or not (engine::extension::ControlButton)."""
    names = {script_path, script_path.split(".", 1)[1]}
    if native:
        names |= {native, native.split("::")[-1]}
    return name in names


def where_lines(auto, cases, name):
    """The lines --where prints for the classes name stands for; refused when no table has one."""
    found = [e for e in table_entries(auto) if names_class(e[0], e[1], name)]
    if not found:
        raise BindgenError("%s: no table of %s defines a class of that name (give its script name, "
                           "cc.ControlButton or ControlButton, or its native class)" % (name, os.path.relpath(auto)))
    case_texts = []
    for case in sorted(os.listdir(cases)) if os.path.isdir(cases) else []:
        if case.endswith(".js"):
            with open(os.path.join(cases, case), encoding="utf-8") as f:
                case_texts.append((os.path.join(cases, case), f.read()))
    lines = []
    for script_path, native, path, line in found:
        lines.append("%s%s" % (script_path, " (%s)" % native if native else ""))
        lines.append("  table: %s:%d" % (os.path.relpath(path), line))
        pattern = re.compile(r"(?<![\w$.])%s(?![\w$])" % re.escape(script_path))
        covering = [case for case, text in case_texts if pattern.search(text)]
        for case in covering:
            lines.append("  case: %s" % os.path.relpath(case))
        if not covering:
            lines.append("  case: none of %s names %s" % (os.path.relpath(cases), script_path))
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the script bindings from the binding tables.")
    parser.add_argument("--auto", default=os.path.join(REPOSITORY, "engine", "scripting", "js-bindings", "auto"),
                        help="the folder of the module folders (default: this repository's)")
    parser.add_argument("--out", help="where the generated files go")
    parser.add_argument("--root", help="paths in the generated comments are relative to it")
    parser.add_argument("--clang-format", default=None, help="format the generated code with it")
    parser.add_argument("--list-outputs", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--where", metavar="CLASS",
                        help="print the table file and line of CLASS's entry (its script name, cc.ControlButton or "
                             "ControlButton, or its native class) and every script case of --cases that names "
                             "it, in name order")
    parser.add_argument("--cases", default=os.path.join(REPOSITORY, "tests", "scripting", "cases"),
                        help="the script cases --where looks in (default: this repository's)")
    options = parser.parse_args(argv)
    root = options.root or os.path.dirname(os.path.abspath(options.auto.rstrip("/")))
    try:
        if options.where:
            for line in where_lines(options.auto, options.cases, options.where):
                print(line)
            return 0
        if options.list_outputs:
            if not options.out:
                raise BindgenError("--out is required")
            for f in list_outputs(options.auto, options.out):
                print(f.replace(os.sep, "/"))
            return 0
        modules = load_modules(options.auto)
        link(modules)
        other_modules = [(kind, kind.load_modules(options.auto, module_folders, read_literal))
                         for kind in OTHER_KINDS.values()]
        if options.check:
            return 0
        if not options.out:
            raise BindgenError("--out is required")
        os.makedirs(options.out, exist_ok=True)
        style = None
        clang_format = options.clang_format
        if clang_format:
            style = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".clang-format")
            if not os.path.isfile(style):
                clang_format = None
        for m in modules:
            files = {"jsb_%s_auto.h" % m.name: generate_header(m, root),
                     "jsb_%s_auto.cpp" % m.name: generate_register_all(m, root)}
            for stem, path, classes in m.tables:
                files["jsb_%s_auto_%s.cpp" % (m.name, stem)] = generate_table(m, stem, path, classes, root)
            for name, text in files.items():
                write_if_changed(os.path.join(options.out, name), format_code(text, clang_format, style))
            write_if_changed(os.path.join(options.out, "jsb_%s_auto_manifest.js" % m.name), generate_manifest(m))
        generated = [kind.generate(m, root, table_relpath, Emitter) for kind, ms in other_modules for m in ms]
        for files in generated:
            for name, text in files.items():
                if name.endswith(".js"):
                    write_if_changed(os.path.join(options.out, name), text)
                else:
                    write_if_changed(os.path.join(options.out, name), format_code(text, clang_format, style))
        return 0
    except (BindgenError,) + OTHER_KIND_ERRORS as e:
        for line in str(e).split("\n"):
            print("bindgen: error: %s" % line, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
