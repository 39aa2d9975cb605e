"""The generator's checks of the tables: a faulty table is refused with a message that names the
table file, the class and the function; signature sets stand for their functions; the registration
order is enforced and every entry and parent has a table; hand-written natives are registered in
place, declared and listed; outputs are listed from the file names alone; a second run over
unchanged tables rewrites nothing; and --where finds a class's entry and the cases naming it.

Run by ctest as `python3 -m unittest` from this folder (BINDGEN names the generator)."""

import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

BINDGEN = os.environ.get("BINDGEN") or os.path.join(os.path.dirname(__file__), "..", "..", "tools", "bindgen",
                                                    "bindgen.py")
MODULE = '{"module": "t", "namespace": "t", "register_all": "register_all_t", "cpp_namespace": "n"}'


class BindgenCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.auto = os.path.join(self.tmp.name, "auto")
        self.out = os.path.join(self.tmp.name, "out")
        os.makedirs(os.path.join(self.auto, "t"))
        self.write("module.py", MODULE)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.auto, "t", name), "w") as f:
            f.write(textwrap.dedent(text))

    def run_bindgen(self, *extra):
        return subprocess.run([sys.executable, BINDGEN, "--auto", self.auto, "--out", self.out] + list(extra),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def table(self, functions="[]", parent="None", extra=""):
        self.write("things.py", """
            {"classes": [
                {"script": "Thing", "native": "n::Thing", "header": "thing.h", "parent": %s,
                 "functions": %s, %s},
            ]}
            """ % (parent, functions, extra))

    def order(self, *entries):
        self.write("order.py", '{"order": [%s]}' % ", ".join(repr(e) for e in entries))

    def assertRefused(self, *fragments):
        done = self.run_bindgen()
        self.assertNotEqual(done.returncode, 0, done.stderr)
        for fragment in fragments:
            self.assertIn(fragment, done.stderr)
        return done.stderr


class TableFaults(BindgenCase):
    def test_faults_name_the_file_class_and_function(self):
        self.order("Thing")
        cases = [
            ('[{"script": "f", "args": ["integer x"]}]', "unknown argument kind 'integer'"),
            ('[{"script": "f", "result": "vector2"}]', "unknown result kind 'vector2'"),
            ('[{"script": "f", "argz": []}]', "unknown key(s) argz"),
            ('[{"script": "f", "args": ["int a = 1", "int b"]}]', "optional arguments must come last"),
            ('[{"script": "f", "forms": [{"args": ["int a = 1"]}, {"args": []}]}]',
             "optional arguments belong to a function with one form"),
            ('[{"script": "f", "call": None, "result": "int"}]', "without a call the result can only be null"),
            ('[{"script": "f", "args": ["int a"], "call": "{self}->g({1})"}]', "{1} is used but the form has 1"),
            ('[{"script": "f"}, {"script": "g", "native": "f"}]', "make the native js_t_Thing_f"),
            ('[{"script": "f", "args": ["function cb(int x) -> int"]}]', "a callback returns void or bool"),
        ]
        for functions, message in cases:
            with self.subTest(functions=functions):
                self.table(functions)
                self.assertRefused(message, "things.py", "class Thing: function ")

    def test_a_file_that_is_not_a_plain_literal_is_refused_unrun(self):
        self.order("Thing")
        self.write("things.py", '__import__("os").system("touch ran")\n')
        self.assertRefused("things.py", "not a plain literal")
        self.assertFalse(os.path.exists("ran"))

    def test_every_faulty_class_of_a_run_is_named(self):
        self.order("A", "B")
        self.write("things.py", """
            {"classes": [
                {"script": "A", "native": "n::A", "header": "a.h", "functions": [{"script": "f", "args": ["x"]}]},
                {"script": "B", "native": "n::B", "header": "b.h", "constructor": "maybe"},
            ]}
            """)
        self.assertRefused("class A", "class B: constructor is one of")

    def test_class_level_rules(self):
        self.order("Thing")
        for extra, message in [
            ('"ctor": True, "constructor": "silent"', "a ctor native needs a constructible class"),
            ('"is_ref": False', "a class not derived from engine::Ref constructs with \"weak\""),
            ('"constructor": "weak"', "the weak constructor is for classes not derived from engine::Ref"),
            ('"ready": "initialised()"', "\"ready\" is a C++ condition over {self}"),
            ('"static_functions": [{"script": "s", "before_ready": True}]', "before_ready is for prototype natives"),
            ('"fields": [{"script": "x", "kind": "long"}]', "field x: unknown field kind 'long'"),
            ('"fields": [{"script": "x"}]', "a field is a dict with the keys"),
            ('"fields": [{"script": "x", "kind": "int"}, {"script": "x", "kind": "float"}]', "field x listed twice"),
            ('"fields": [{"script": "x", "field": "a.b", "kind": "int"}]', "script and field are names"),
            ('"constructor_forms": [{"args": []}]', "at least two forms"),
            ('"constructor": "silent", "constructor_forms": [{"args": []}, {"args": ["int a"]}]',
             "constructor_forms replace constructor_args"),
            ('"constructor_forms": [{"args": []}, {"args": ["int a = 1"]}]', "plain arguments without defaults"),
            ('"new_form": "not a name"', "new_form names a hand-written form"),
            ('"new_form": "js_t_new", "constructor_args": ["int a"]',
             "new_form goes with a \"native\" constructor without arguments of its own"),
            ('"new_form": "js_t_new", "constructor": "silent"',
             "new_form goes with a \"native\" constructor without arguments of its own"),
        ]:
            with self.subTest(extra=extra):
                self.table(extra=extra)
                self.assertRefused("class Thing", message)


class ScriptHalf(BindgenCase):
    """The eases' lines and the _ctors and shortcuts the register function's script half defines."""

    def tables(self, eases):
        self.order("Action", "ActionEase", "EaseIn", "Move")
        self.write("things.py", """
            {"eases": %s, "classes": [
                {"script": "Action", "native": "engine::Action", "header": "a.h",
                 "static_functions": [{"script": "create", "result": "new object engine::Action"}]},
                {"script": "ActionEase", "native": "engine::ActionEase", "header": "a.h", "parent": "engine::Action",
                 "constructor": "silent"},
                {"script": "EaseIn", "native": "engine::EaseIn", "header": "a.h", "parent": "engine::ActionEase",
                 "static_functions": [{"script": "create", "args": ["object engine::Action a", "float rate"],
                                       "result": "new object engine::EaseIn"}]},
                {"script": "Move", "native": "engine::Move", "header": "a.h", "parent": "engine::Action",
                 "static_functions": [{"script": "create", "args": ["float d"], "result": "new object engine::Move"}]},
            ]}
            """ % eases)

    def test_faulty_eases_are_refused(self):
        for eases, message in [
            ('[{"ease": "Move"}]', "ease 1 (Move): no ease class of this module's tables is called Move"),
            ('[{"ease": "EaseIn"}, {"ease": "EaseIn"}]', "ease 2 (EaseIn): EaseIn is listed twice"),
            ('[{"ease": "EaseIn", "param": "period"}]', "param is none, rate, period = <value> or bezier"),
            ('[{"ease": "EaseIn", "param": "rate = 2"}]', "param is none, rate, period = <value> or bezier"),
            ('[{"ease": "EaseIn", "rate": 2}]', "an ease is"),
        ]:
            with self.subTest(eases=eases):
                self.tables(eases)
                self.assertRefused("things.py", message)

    def test_a_line_gives_the_descriptor_its_kind_and_the_makers_case(self):
        self.tables('[{"ease": "EaseIn", "param": "rate"}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto.cpp")) as f:
            register_all = f.read()
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            table = f.read()
        # The register function hands the fixed code data alone: a JSON text, no code.
        start = register_all.index('R"jsb(') + len('R"jsb(')
        half = json.loads(register_all[start:register_all.index(')jsb"', start)])
        self.assertEqual(half["namespace"], "t")
        self.assertEqual(half["eases"], [["easeIn", "rate"]], "a line's place is its kind")
        self.assertIn("case 0: // t.easeIn", table)
        self.assertIn("return jsb_t_ease_made<engine::EaseIn>(inner, static_cast<float>(params[0]));", table)
        # Every class with a create is made through it, each under its root; eases get no shortcut,
        # and shortcuts are the core namespace's.
        self.assertEqual(half["made"], [["t.Action", "t.Action", [0]], ["t.Action", "t.EaseIn", [2]],
                                        ["t.Action", "t.Move", [1]]], "new refuses t.ActionEase: no _ctor")
        self.assertEqual(half["shortcuts"], [], "shortcuts are cc's alone")


class Constants(BindgenCase):
    """The numbers a table publishes for the script half: named by enumerator, valued by C++."""

    def tables(self, constants):
        self.order("Thing")
        self.write("things.py", """
            {"constants": %s, "classes": [
                {"script": "Thing", "native": "n::Thing", "header": "thing.h"},
            ]}
            """ % constants)

    def test_faulty_entries_are_refused(self):
        good = '"enum": "n::Thing::Kind", "header": "thing.h"'
        for constants, message in [
            ('[{"object": "t.Thing", %s}]' % good, "a constants entry is"),
            ('[{"object": "u.Thing", %s, "values": ["A"]}]' % good, "on the module's namespace (t.<name>...)"),
            ('[{"object": "t", %s, "values": ["A"]}]' % good, "on the module's namespace"),
            ('[{"object": "t.Thing", %s, "values": []}]' % good, "values lists enumerators"),
            ('[{"object": "t.Thing", %s, "values": {"a": "A", "b": "A"}}]' % good, "published twice"),
            ('[{"object": "t.Thing", %s, "values": ["A"]}, {"object": "t.Thing", %s, "values": ["B"]}]'
             % (good, good), "t.Thing is published twice (also"),
            ('[{"object": "t.Thing", "enum": "Kind()", "header": "thing.h", "values": ["A"]}]',
             "the enum is a qualified C++ type"),
        ]:
            with self.subTest(constants=constants):
                self.tables(constants)
                self.assertRefused("things.py: constants", message)

    def test_the_register_function_defines_them_from_the_enumerators_and_the_manifest_lists_them(self):
        self.tables('[{"object": "t.Thing", "enum": "n::Thing::Kind", "header": "kind.h", "values": ["B", "A"]},'
                    ' {"object": "t.KEYS", "enum": "n::Key", "header": "key.h", "values": {"up": "KEY_UP"}}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto.cpp")) as f:
            register_all = f.read()
        self.assertIn('#include "kind.h"', register_all)
        self.assertIn('#include "key.h"', register_all)
        # In table order, after the classes (an object may be a class), no number written.
        self.assertLess(register_all.index("js_register_t_Thing(cx, ns);"),
                        register_all.index("jsb_t_bind_constants(cx, global);"))
        self.assertIn('jsb_bind_constants(cx, global, "t.Thing", {', register_all)
        with open(os.path.join(self.out, "jsb_t_auto.h")) as f:
            self.assertIn("void jsb_t_bind_constants(JSContext* cx, JS::HandleObject global);", f.read())
        self.assertIn('{"B", static_cast<int32_t>(n::Thing::Kind::B)},\n'
                      '        {"A", static_cast<int32_t>(n::Thing::Kind::A)},', register_all)
        self.assertIn('{"up", static_cast<int32_t>(n::Key::KEY_UP)},', register_all)
        with open(os.path.join(self.out, "jsb_t_auto_manifest.js")) as f:
            manifest = json.loads(f.read().split("=", 1)[1].rstrip().rstrip(";"))
        self.assertEqual(manifest["constants"], [
            {"object": "t.Thing", "enum": "n::Thing::Kind", "names": ["B", "A"]},
            {"object": "t.KEYS", "enum": "n::Key", "names": ["up"]},
        ])


class Readiness(BindgenCase):
    def test_every_native_of_the_class_and_its_subclasses_tests_ready_but_the_init_natives(self):
        self.order("Thing", "Child")
        self.table('[{"script": "f"}, {"script": "_init", "call": "init", "result": "bool", "before_ready": True}]',
                   extra='"ready": "{self}->isReady()"')
        self.write("child.py", """
            {"classes": [{"script": "Child", "native": "n::Child", "header": "c.h", "parent": "n::Thing",
                          "functions": [{"script": "g", "args": ["function cb(enum n::Child::Kind kind)"]}],
                          "static_functions": [{"script": "make", "result": "new object Child"}]}]}
            """)
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)

        def native(file, name):
            with open(os.path.join(self.out, file)) as f:
                text = f.read()
            start = text.index("bool %s(" % name)
            return text[start:text.index("\n}\n", start)]

        refusal = "if (!(cobj->isReady()))"
        self.assertIn(refusal, native("jsb_t_auto_things.cpp", "js_t_Thing_f"))
        self.assertNotIn(refusal, native("jsb_t_auto_things.cpp", "js_t_Thing_init"))
        child = native("jsb_t_auto_child.cpp", "js_t_Child_g")
        self.assertIn(refusal, child, "a subclass inherits the condition")
        self.assertLess(child.index("JSB_FAIL_THIS"), child.index(refusal), "the this-object is checked first")
        self.assertIn("jsb_fail_uninitialised(cx, \"js_t_Child_g\")", child)
        self.assertIn("[function](n::Child::Kind kind)", child, "an enumeration parameter keeps its type")
        self.assertIn("int32_to_jsval(cx, static_cast<int32_t>(kind))", child, "and reaches the script as a number")
        self.assertNotIn("isReady", native("jsb_t_auto_child.cpp", "js_t_Child_make"), "statics have no this-object")


class EnumValues(BindgenCase):
    def things(self, enums, functions):
        self.write("things.py", """
            {"enums": %s,
             "classes": [{"script": "Thing", "native": "n::Thing", "header": "thing.h", "functions": %s}]}
            """ % (enums, functions))

    def test_every_enum_argument_has_its_values_listed_once_and_every_list_is_used(self):
        self.order("Thing")
        takes = '[{"script": "f", "args": ["enum n::Thing::Kind kind"]}]'
        for enums, functions, message in [
            ("{}", takes, "things.py: class Thing: function f: enum n::Thing::Kind has no values"),
            ('{"n::Thing::Kind": ["A"]}', '[{"script": "f", "args": ["int a"]}]',
             "things.py: enum n::Thing::Kind is listed but no argument takes it"),
            ('{"n::Thing::Kind": []}', takes, "\"enums\" maps qualified enum types to lists"),
            ('{"n::Thing::Kind": ["A", "1"]}', takes, "\"enums\" maps qualified enum types to lists"),
            ('{"n::Thing::Kind": "all"}', takes, "\"enums\" maps qualified enum types to lists"),
            ('{"n::Thing::Kind": ["A", "B", "A"]}', takes, "enum n::Thing::Kind lists an enumerator twice"),
        ]:
            with self.subTest(enums=enums, functions=functions):
                self.things(enums, functions)
                self.assertRefused(message)
        self.things('{"n::Thing::Kind": ["A"]}', takes)
        self.write("more.py", '{"enums": {"n::Thing::Kind": ["A"]}, "classes": []}')
        self.assertRefused("enum n::Thing::Kind is listed twice", "more.py", "things.py")

    def test_a_listed_enum_takes_its_values_alone_and_a_mask_every_int(self):
        self.order("Thing")
        self.things('{"n::Thing::Kind": ["A", "B"], "n::Thing::Mask": "any"}',
                    '[{"script": "f", "args": ["enum n::Thing::Kind kind"]},'
                    ' {"script": "g", "args": ["enum n::Thing::Mask mask"]},'
                    ' {"script": "h", "args": ["function cb(enum n::Thing::Other other)"]}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            text = f.read()
        self.assertIn("jsb_to_enum(cx, args[0], &kind, jsb_enum_values_n_Thing_Kind)", text)
        self.assertIn("n::Thing::Kind jsb_enum_values_n_Thing_Kind[] = {n::Thing::Kind::A, n::Thing::Kind::B};",
                      text)
        listed = text[text.index("#pragma GCC diagnostic error \"-Wswitch\""):]
        self.assertIn("switch (value) {\n    case n::Thing::Kind::A:\n    case n::Thing::Kind::B:", listed,
                      "a switch names every listed value, so that the build fails on one the list lacks")
        self.assertIn("jsb_to_enum(cx, args[0], &mask)", text)
        self.assertNotIn("jsb_enum_values_n_Thing_Mask", text)


class UnboundUntilReady(BindgenCase):
    def test_an_object_whose_condition_does_not_hold_is_refused_as_unbound_as_this_and_as_argument(self):
        self.order("Thing", "Child", "User")
        self.table('[{"script": "f"}, {"script": "_init", "call": "init", "result": "bool", "before_ready": True}]',
                   extra='"ready": "{self}->body()", "ready_report": "unbound"')
        self.write("child.py", """
            {"classes": [{"script": "Child", "native": "n::Child", "header": "c.h", "parent": "n::Thing",
                          "functions": [{"script": "g"}]},
                         {"script": "User", "native": "n::User", "header": "u.h", "functions": [
                             {"script": "take", "args": ["object Child child"]},
                             {"script": "either", "forms": [{"args": ["object Thing thing"]}, {"args": ["int n"]}]}]}]}
            """)
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        g = native(self.out, "jsb_t_auto_child.cpp", "js_t_Child_g")
        self.assertIn("if (!(cobj->body()))\n        return JSB_FAIL_THIS(cx, \"js_t_Child_g\");", g,
                      "a subclass's natives refuse as for an object without a native object")
        self.assertNotIn("jsb_fail_uninitialised", g)
        self.assertNotIn("body()", native(self.out, "jsb_t_auto_things.cpp", "js_t_Thing_init"))
        for name in ("js_t_User_take", "js_t_User_either"):
            body = native(self.out, "jsb_t_auto_child.cpp", name)
            test = [line for line in body.split("\n") if "body()" in line]
            self.assertEqual(len(test), 1, name)
            self.assertIn("&& !(", test[0], "null still passes: " + name)
            after = body[body.index(test[0]):]
            self.assertLess(after.index("return JSB_FAIL_OBJECT(cx, \"%s\");" % name), after.index("cobj->"),
                            "the object failure, before the call: " + name)

    def test_ready_report_is_checked(self):
        self.order("Thing")
        for extra, message in [('"ready_report": "unbound"', "ready_report goes with a \"ready\" condition"),
                               ('"ready": "{self}->x()", "ready_report": "dead"', "ready_report is")]:
            with self.subTest(extra=extra):
                self.table(extra=extra)
                self.assertRefused("class Thing", message)


class ArgumentLimits(BindgenCase):
    def test_nonnull_objects_and_indexes_fail_as_conversions(self):
        self.order("Thing")
        self.table('[{"script": "put", "args": ["nonnull object Thing other", "int at < {self}->count({0})"]},'
                   ' {"script": "pick", "native": "pick", "forms": [{"args": ["uint index < {self}->size()"], "call": "get"},'
                   '                              {"args": ["nonnull checked Thing other"], "call": "get"},'
                   '                              {"args": ["string name"], "call": "get"}]},'
                   ' {"script": "last", "args": ["ssize at < 4 = 0"]}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        put = native(self.out, "jsb_t_auto_things.cpp", "js_t_Thing_put")
        self.assertIn("ok &= otherState == JsbObjectArg::ok && other != nullptr;", put)
        verdict = put.index("if (!ok)")
        self.assertLess(verdict, put.index("if (!jsb_index_below(at, cobj->count(other)))\n"
                                           "        return JSB_FAIL_ARGS(cx, \"js_t_Thing_put\");"),
                        "the range is tested once the arguments it names have converted")
        pick = native(self.out, "jsb_t_auto_things.cpp", "js_t_Thing_pick")
        self.assertIn("if (!jsb_index_below(index, cobj->size()))\n                break;", pick,
                      "an index out of range moves on to the next form")
        self.assertIn("if (otherState != JsbObjectArg::ok || !other)\n                break;", pick)
        self.assertIn("if (!jsb_index_below(at, 4))", native(self.out, "jsb_t_auto_things.cpp", "js_t_Thing_last"))

    def test_misplaced_limits_are_refused(self):
        self.order("Thing")
        for extra, message in [
            ('"functions": [{"script": "f", "args": ["float x < 3"]}]', "only an integer kind"),
            ('"functions": [{"script": "f", "args": ["nonnull int x"]}]', "\"nonnull\" goes before an object"),
            ('"functions": [{"script": "f", "args": ["nonnull opaque Hidden x"]}]', "\"nonnull\" goes before"),
            ('"static_functions": [{"script": "f", "args": ["int i < {self}->n()"]}]', "has no {self}"),
            ('"constructor_args": ["int i < 3"]', "not of a constructor"),
        ]:
            with self.subTest(extra=extra):
                self.table(extra=extra)
                self.assertRefused("class Thing", message)


class MethodlessClasses(BindgenCase):
    def test_a_class_without_functions_or_constructor_registers_for_the_results_that_name_it(self):
        self.order("Thing", "Part")
        self.table('[{"script": "part", "result": "object Part"}]')
        self.write("part.py", """
            {"classes": [{"script": "Part", "native": "n::Part", "header": "p.h", "constructor": "silent"}]}
            """)
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_part.cpp")) as f:
            source = f.read()
        self.assertIn("static const JSFunctionSpec methods[] = {\n        JS_FS_END,", source)
        self.assertIn("JS_InitClass(cx, ns, parentProto, jsclass, refusing_constructor, 0, properties, methods, "
                      "nullptr,\n                                            nullptr));", source)
        self.assertIn("jsb_register_class<n::Part>", source, "results find the class in the type registry")
        self.assertNotIn("js_t_Part_constructor", source)
        self.assertIn("jsb_object_to_jsval<n::Part>(cx, result)", native(self.out, "jsb_t_auto_things.cpp",
                                                                         "js_t_Thing_part"))


def native(out, file, name):
    """The body of one generated native."""
    with open(os.path.join(out, file)) as f:
        text = f.read()
    start = text.index("bool %s(" % name)
    return text[start:text.index("\n}\n", start)]


class Includes(BindgenCase):
    def test_a_file_includes_the_headers_of_the_classes_and_records_its_kinds_name(self):
        self.order("Thing", "Other")
        self.table('[{"script": "peer", "result": "object n::Other"}, '
                   '{"script": "hint", "args": ["opaque n::Hidden hidden"]}, '
                   '{"script": "range", "args": ["AnimationInfo info"], "result": "AnimationInfo"}]')
        self.write("other.py", """
            {"classes": [{"script": "Other", "native": "n::Other", "header": ["other.h", "other_parts.h"]}]}
            """)
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            source = f.read()
        includes = [line for line in source.split("\n") if line.startswith("#include")]
        for header in ("thing.h", "other.h", "other_parts.h",
                       "scripting/js-bindings/manual/studio/jsb_studio_conversions.h"):
            self.assertEqual(includes.count('#include "%s"' % header), 1, header)
        self.assertNotIn("hidden", " ".join(includes).lower(), "an opaque class is only declared")
        self.assertIn("jsval_to_animationInfo(cx, args[0], &info)", source)
        self.assertIn("animationInfo_to_jsval(cx, result)", source)


class RecordKinds(BindgenCase):
    def test_skeleton_records_convert_as_results_and_callback_parameters_with_their_header(self):
        self.order("Thing")
        self.table('[{"script": "skeleton", "result": "spSkeleton"}, {"script": "state", "result": "spAnimationState"}, '
                   '{"script": "listen", "args": ["function listener(int track, spEvent event)"]}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            source = f.read()
        includes = [line for line in source.split("\n") if line.startswith("#include")]
        self.assertEqual(includes.count('#include "scripting/js-bindings/manual/skeleton/jsb_engine_skeleton_manual.h"'),
                         1, "the converters' header, once")
        self.assertIn("spSkeleton_to_jsval(cx, result)", source)
        self.assertIn("spAnimationState_to_jsval(cx, result)", source)
        self.assertIn("[function](int track, spEvent* event)", source, "a record parameter is its pointer")
        self.assertIn("spEvent_to_jsval(cx, event)", source, "converted for the script function")


class ConstructorForms(BindgenCase):
    def test_a_ctor_tries_the_constructor_forms_and_binds_the_object_it_is_called_on(self):
        self.order("Thing")
        self.table(extra='"extend": True, "constructor_forms": [{"args": []}, {"args": ["string file", "float scale"]}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            source = f.read()
        start = source.index("bool js_t_Thing_ctor(")
        ctor = source[start:source.index("\n}\n", start)]
        self.assertLess(ctor.index("jsb_fail_already_bound"), ctor.index("if (argc == 0)"),
                        "an object bound already is refused before any form")
        self.assertIn("if (argc == 2)", ctor)
        self.assertEqual(ctor.count("return jsb_ctor(cx, args, cobj"), 2, "each form binds the this-object")
        self.assertNotIn("jsb_construct(", ctor)
        self.assertIn('return jsb_fail_no_match(cx, "js_t_Thing_ctor");', ctor, "no form fits: the count-free text")


class SignatureSets(BindgenCase):
    PAIR = ('{"pair": [{"script": "first", "result": "object {class}"}, '
            '{"script": "second", "args": ["int n"], "result": "new object {class}"}]}')

    def things(self, signatures, a_functions, b_functions):
        self.write("things.py", """
            {%s
             "classes": [
                {"script": "A", "native": "n::A", "header": "a.h", "functions": %s},
                {"script": "B", "native": "n::B", "header": "b.h", "static_functions": %s},
            ]}
            """ % ('"signatures": %s,' % signatures if signatures else "", a_functions, b_functions))

    def generated(self):
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        texts = {}
        for name in sorted(os.listdir(self.out)):
            with open(os.path.join(self.out, name)) as f:
                texts[name] = f.read()
        return texts

    def test_a_set_generates_what_its_functions_written_out_in_its_place_do(self):
        self.order("A", "B")
        self.things(self.PAIR, '[{"script": "before"}, "pair", {"script": "after"}]', '["pair"]')
        with_sets = self.generated()
        self.things(None,
                    '[{"script": "before"}, {"script": "first", "result": "object n::A"}, '
                    '{"script": "second", "args": ["int n"], "result": "new object n::A"}, {"script": "after"}]',
                    '[{"script": "first", "result": "object n::B"}, '
                    '{"script": "second", "args": ["int n"], "result": "new object n::B"}]')
        self.assertEqual(with_sets, self.generated())
        source = with_sets["jsb_t_auto_things.cpp"]
        self.assertIn("jsb_object_to_jsval<n::A>", source)
        self.assertIn("jsb_new_object_to_jsval<n::B>", source)

    def test_faulty_sets_are_refused(self):
        self.order("A", "B")
        for signatures, a_functions, message in [
            (self.PAIR, '["pair", "triple"]', "class A: no signature set 'triple' in this file"),
            ('{"pair": [{"script": "first"}], "spare": [{"script": "x"}]}', '["pair"]',
             "signature set 'spare' is used by no class"),
            ('{"pair": []}', '["pair"]', "\"signatures\" maps names to non-empty lists of functions"),
            ('{"pair": [{"script": "first", "args": ["integer x"]}]}', '["pair"]',
             "class A: function first: unknown argument kind 'integer'"),
        ]:
            with self.subTest(signatures=signatures, functions=a_functions):
                self.things(signatures, a_functions, '["pair"]' if "pair" in signatures else "[]")
                self.assertRefused(message, "things.py")


class Order(BindgenCase):
    def test_a_class_missing_from_the_order_is_refused(self):
        self.order("Other")
        self.table()
        self.assertRefused("class Thing", "is missing from", "order.py")

    def test_a_class_before_its_parent_is_refused(self):
        self.order("Child", "Thing")
        self.table()
        self.write("child.py", """
            {"classes": [{"script": "Child", "native": "n::Child", "header": "c.h", "parent": "n::Thing"}]}
            """)
        self.assertRefused("class Child", "before its parent Thing")

    def test_a_script_name_other_than_the_orders_is_refused(self):
        self.order(("Other", "Thing"))
        self.table()
        self.assertRefused("class Thing", "lists native Thing as script class Other")

    def test_a_class_whose_parent_has_no_table_is_refused(self):
        self.order("Base", "Thing")
        self.table(parent='"n::Base"')
        self.write("base.py", '{"classes": []}')
        self.assertRefused("things.py: class Thing: its parent n::Base has no table")

    def test_an_order_entry_without_a_table_is_refused(self):
        # A misspelt entry would otherwise leave its class unregistered.
        self.order("Thing", "Thnig")
        self.table()
        self.assertRefused("order.py: entry 2, class Thnig (native Thnig), has no table")


class HandWritten(BindgenCase):
    def test_a_hand_written_native_is_registered_in_place_declared_and_listed(self):
        self.order("Thing")
        self.table('[{"script": "first"}, {"script": "retain", "manual": "js_t_retain", "arity": 0}, '
                   '{"script": "keep", "manual": "js_t_retain", "arity": 0, "property": "hidden"}, '
                   '{"script": "last"}]',
                   extra='"static_functions": [{"script": "make", "manual": "js_t_make", "arity": 2, '
                         '"property": "readonly"}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            source = f.read()
        methods = source[source.index("methods[] = {"):]
        methods = methods[:methods.index("};")]
        self.assertEqual([line.strip() for line in methods.split("\n")[1:-1]],
                         ['JS_FN("first", js_t_Thing_first, 0, JSB_FUNCTION_ATTRS),',
                          'JS_FN("retain", js_t_retain, 0, JSB_FUNCTION_ATTRS),',
                          'JS_FN("keep", js_t_retain, 0, JSB_FUNCTION_ATTRS_HIDDEN),',
                          'JS_FN("last", js_t_Thing_last, 0, JSB_FUNCTION_ATTRS),',
                          'JS_FS_END,'])
        self.assertIn('JS_FN("make", js_t_make, 2, JSB_FUNCTION_ATTRS_READONLY)', source)
        self.assertNotIn("bool js_t_retain(", source, "the hand-written body is not generated")
        with open(os.path.join(self.out, "jsb_t_auto.h")) as f:
            header = f.read()
        self.assertEqual(header.count("bool js_t_retain(JSContext* cx, uint32_t argc, JS::Value* vp);"), 1)
        self.assertIn("bool js_t_make(JSContext* cx, uint32_t argc, JS::Value* vp);", header)
        with open(os.path.join(self.out, "jsb_t_auto_manifest.js")) as f:
            manifest = json.loads(f.read().split(" = ", 1)[1].rstrip().rstrip(";"))
        natives = {(n["name"], n["isStatic"]): n for n in manifest["natives"]}
        self.assertEqual(sorted(natives), [("first", False), ("keep", False), ("last", False), ("make", True),
                                           ("retain", False)])
        self.assertEqual([natives[("keep", False)][k] for k in ("native", "manual", "arity", "owner")],
                         ["js_t_retain", True, 0, "t.Thing.prototype"])
        self.assertEqual(natives[("make", True)]["owner"], "t.Thing")

    def test_a_hand_written_form_of_new_is_declared_and_handed_to_the_deferred_constructor(self):
        self.order("Thing")
        self.table('[{"script": "first"}]', extra='"new_form": "js_t_new_form"')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            source = f.read()
        self.assertIn('return jsb_construct_deferred<n::Thing>(cx, args, "js_t_Thing_constructor", '
                      '&js_t_new_form);', source)
        self.assertNotIn("JsbOwnForm js_t_new_form", source, "the hand-written form is not generated")
        with open(os.path.join(self.out, "jsb_t_auto.h")) as f:
            header = f.read()
        self.assertEqual(header.count("extern const JsbOwnForm js_t_new_form;"), 1)

    def test_the_manifest_names_the_argument_kinds_of_every_form(self):
        self.order("Thing")
        self.table('[{"script": "put", "forms": [{"args": ["nonnull object Thing other", "int i"]}, '
                   '{"args": ["out float x", "function done(int n)"]}]}]',
                   extra='"constructor_args": ["string name"]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_manifest.js")) as f:
            manifest = json.loads(f.read().split(" = ", 1)[1].rstrip().rstrip(";"))
        self.assertEqual(manifest["natives"][0]["forms"],
                         [["nonnull object n::Thing", "int"], ["out float", "function"]])
        self.assertEqual(manifest["classes"][0]["constructorForms"], [["string"]])

    def test_faulty_hand_written_entries_are_refused(self):
        self.order("Thing")
        for functions, message in [
            ('[{"script": "f", "manual": "js_f"}]', "a hand-written native states its arity"),
            ('[{"script": "f", "manual": "js_f", "arity": 0, "args": ["int a"]}]',
             "a hand-written native takes only the keys arity, manual, property, script (not args)"),
            ('[{"script": "f", "manual": "js f", "arity": 0}]', "manual names a function"),
            ('[{"script": "f", "property": "secret"}]', "property is one of enumerable, hidden, readonly"),
        ]:
            with self.subTest(functions=functions):
                self.table(functions)
                self.assertRefused("things.py", "class Thing: function f: " + message)


class ModuleFields(BindgenCase):
    def test_a_module_named_field_refuses_a_value_that_does_not_convert(self):
        self.order("Thing")
        self.table(extra='"is_ref": False, "constructor": "weak", "field_natives": "module", "fields": '
                         '[{"script": "name", "kind": "string"}, {"script": "count", "kind": "uint"}, '
                         '{"script": "on", "kind": "bool"}]')
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_t_auto_things.cpp")) as f:
            source = f.read()
        self.assertIn('JS_PSGS("name", js_t_Thing_get_name, js_t_Thing_set_name, JSPROP_ENUMERATE | JSPROP_PERMANENT)',
                      source)
        setter = source[source.index("bool js_t_Thing_set_count("):]
        setter = setter[:setter.index("\n}\n")]
        self.assertLess(setter.index("jsb_to_uint32(cx, value, &number)"), setter.index("cobj->count = number;"),
                        "the member is written only after the value converted")
        self.assertIn('return JSB_FAIL_NEW_VALUE(cx, "js_t_Thing_set_count");', setter)
        self.assertIn("args.rval().set(uint32_to_jsval(cx, cobj->count));", source)

    def test_field_natives_is_record_or_module(self):
        self.order("Thing")
        self.table(extra='"is_ref": False, "constructor": "weak", "field_natives": "script", '
                         '"fields": [{"script": "count", "kind": "int"}]')
        self.assertRefused("class Thing", "field_natives")


class Outputs(BindgenCase):
    def test_outputs_are_listed_from_file_names_even_when_a_table_is_faulty(self):
        self.order("Thing")
        self.write("things.py", "{ not python")
        done = self.run_bindgen("--list-outputs")
        self.assertEqual(done.returncode, 0, done.stderr)
        names = sorted(os.path.basename(line) for line in done.stdout.split())
        self.assertEqual(names, ["jsb_t_auto.cpp", "jsb_t_auto.h", "jsb_t_auto_manifest.js",
                                 "jsb_t_auto_things.cpp"])

    def test_generated_files_say_where_they_come_from_and_unchanged_runs_rewrite_nothing(self):
        self.order("Thing")
        self.table('[{"script": "f", "args": ["int a"], "result": "bool"}]')
        self.assertEqual(self.run_bindgen().returncode, 0)
        source = os.path.join(self.out, "jsb_t_auto_things.cpp")
        with open(source) as f:
            first = f.readline()
        self.assertIn("generated from", first)
        self.assertIn("things.py, edits are lost", first)
        stamp = os.stat(source).st_mtime_ns
        os.utime(source, ns=(stamp - 10**9, stamp - 10**9))
        self.assertEqual(self.run_bindgen().returncode, 0)
        self.assertEqual(os.stat(source).st_mtime_ns, stamp - 10**9)


class Where(BindgenCase):
    def setUp(self):
        super().setUp()
        self.cases = os.path.join(self.tmp.name, "cases")
        os.makedirs(self.cases)
        self.order("Thing", ("ThingRGBA", "__ThingRGBA"))
        self.write("things.py", """
            {"classes": [
                {"script": "Thing", "native": "n::Thing", "header": "thing.h",
                 "functions": [{"script": "f", "unknown key": 1}]},
                {
                    "script": "ThingRGBA",
                    "native": "n::__ThingRGBA",
                    "header": "thing.h",
                    "parent": "n::Thing",
                },
            ]}
            """)
        self.case("b_uses.js", "var thing = new t.Thing();\n")
        self.case("a_uses.js", "// makes one\nt.Thing.create();\n")
        self.case("c_other.js", "t.ThingRGBA.create(); x.t.Thing(); t.Things();\n")

    def case(self, name, text):
        with open(os.path.join(self.cases, name), "w") as f:
            f.write(text)

    def where(self, name):
        return self.run_bindgen("--where", name, "--cases", self.cases)

    def test_a_class_is_found_by_any_of_its_names_with_its_entry_and_every_case_naming_it(self):
        table = os.path.relpath(os.path.join(self.auto, "t", "things.py"))
        expected = ["t.ThingRGBA (n::__ThingRGBA)", "  table: %s:5" % table,
                    "  case: %s" % os.path.relpath(os.path.join(self.cases, "c_other.js"))]
        for name in ("t.ThingRGBA", "ThingRGBA", "n::__ThingRGBA", "__ThingRGBA"):
            done = self.where(name)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.splitlines(), expected, name)
        # Found although its table holds a fault a run refuses; the cases in name order, and not
        # the one naming only a longer name or the name under another object.
        done = self.where("t.Thing")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines(),
                         ["t.Thing (n::Thing)", "  table: %s:3" % table,
                          "  case: %s" % os.path.relpath(os.path.join(self.cases, "a_uses.js")),
                          "  case: %s" % os.path.relpath(os.path.join(self.cases, "b_uses.js"))])

    def test_a_class_no_case_names_is_found_and_said_to_be_uncovered(self):
        os.remove(os.path.join(self.cases, "c_other.js"))
        done = self.where("ThingRGBA")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[-1], "  case: none of %s names t.ThingRGBA"
                         % os.path.relpath(self.cases))

    def test_an_unknown_class_is_refused(self):
        for name in ("t.Nothing", "Thin", "n::Other", "x.Thing"):
            done = self.where(name)
            self.assertNotEqual(done.returncode, 0, name)
            self.assertEqual(done.stdout, "")
            self.assertIn("bindgen: error: %s: no table of" % name, done.stderr)


if __name__ == "__main__":
    unittest.main()
