"""The generator's cp kind: a row becomes a native that checks the count, converts every argument
before one verdict, refuses numbers and broken preconditions before the library is called, and
converts the result by its kind; rows are defined in the ASCII order of their natives; classes
name their constructor and destroy rows; faulty rows and classes are refused naming the file and
the function or class.

Run by ctest as `python3 -m unittest` from this folder (BINDGEN names the generator)."""

import json
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

BINDGEN = os.environ.get("BINDGEN") or os.path.join(os.path.dirname(__file__), "..", "..", "tools", "bindgen",
                                                    "bindgen.py")
MODULE = '{"module": "phys", "kind": "cp", "manual_functions": [["later", "JSB_cpLater", 2]]}'


class CpCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.auto = os.path.join(self.tmp.name, "auto")
        self.out = os.path.join(self.tmp.name, "out")
        os.makedirs(os.path.join(self.auto, "phys"))
        self.write("module.py", MODULE)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.auto, "phys", name), "w") as f:
            f.write(textwrap.dedent(text))

    def run_bindgen(self, *extra):
        return subprocess.run([sys.executable, BINDGEN, "--auto", self.auto, "--out", self.out] + list(extra),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def generated(self):
        done = self.run_bindgen()
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.out, "jsb_phys_auto.cpp")) as f:
            return f.read()

    def native(self, source, name):
        match = re.search(r"^bool %s\(.*?^}$" % name, source, re.S | re.M)
        self.assertIsNotNone(match, name)
        return match.group(0)

    def assertRefused(self, *fragments):
        done = self.run_bindgen()
        self.assertNotEqual(done.returncode, 0, done.stderr)
        for fragment in fragments:
            self.assertIn(fragment, done.stderr)


class Rows(CpCase):
    def test_a_row_checks_count_converts_all_then_refuses_before_the_call(self):
        self.write("bodies.py", """
            {"functions": [
                {"function": "cpBodySetMass", "args": ["body body", "float m"],
                 "check": "cpjsMassSettable(body, m)"},
                {"function": "cpBodySetMoment", "args": ["body body", "float i"], "numbers": "not NaN"},
                {"function": "cpBodyFree", "args": ["body body"], "call": "cpjsBodyFree(body)"},
                {"function": "cpBodyGetSpace", "args": ["body body"], "result": "space"},
                {"function": "cpBodyIsSleeping", "args": ["body body"], "result": "flag"},
            ]}
            """)
        source = self.generated()
        lines = [line.strip() for line in self.native(source, "JSB_cpBodySetMass").splitlines()]
        self.assertEqual(lines[3:], [
            "if (argc != 2)",
            "return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);",
            "cpBody* body = nullptr;",
            "cpFloat m = 0;",
            # Every conversion runs, whatever an earlier one gave; then each refusal says what it
            # refused: the argument, the number, the check (whose own reason replaces the text).
            "const bool ok0 = jsval_to_cpBody(cx, args[0], &body);",
            "const bool ok1 = jsval_to_cpFloat(cx, args[1], &m);",
            "if (!ok0)",
            'return JSB_FAIL_CP_REFUSED(cx, "cp.bodySetMass", "argument 1 (body) is not the id of a live body");',
            "if (!ok1)",
            'return JSB_FAIL_CP_REFUSED(cx, "cp.bodySetMass", "argument 2 (m) is not a number");',
            "if (!cpjsFinite(m))",
            'return JSB_FAIL_CP_REFUSED(cx, "cp.bodySetMass", "m is not finite");',
            "cpjsRefusalClear();",
            "if (!cpjsMassSettable(body, m))",
            'return JSB_FAIL_CP_REFUSED(cx, "cp.bodySetMass", "%s", cpjsRefusal("cpjsMassSettable(body, m) does not hold"));',
            "cpBodySetMass(body, m);",
            "args.rval().setUndefined();",
            "return true;",
            "}",
        ])
        self.assertIn("!cpjsNotNaN(i)", self.native(source, "JSB_cpBodySetMoment"))
        free = self.native(source, "JSB_cpBodyFree")
        self.assertIn("cpjsBodyFree(body);", free)
        self.assertNotIn("cpBodyFree(body)", free.replace("cpjsBodyFree", ""))
        self.assertIn("args.rval().set(JS::Int32Value(cpids::idOf(cpBodyGetSpace(body))));",
                      self.native(source, "JSB_cpBodyGetSpace"))
        self.assertIn("JS::Int32Value(cpBodyIsSleeping(body) ? 1 : 0)", self.native(source, "JSB_cpBodyIsSleeping"))
        self.assertIn('{"bodyGetSpace", JSB_cpBodyGetSpace, 1, CpKind::Space},', source)

    def test_math_rows_take_any_number_and_rows_are_defined_in_native_order(self):
        self.write("math.py", """
            {"functions": [
                {"function": "cpvadd", "args": ["vector v1", "vector v2"], "result": "vector", "numbers": "any"},
                {"function": "cpfabs", "args": ["float f"], "result": "float", "numbers": "any"},
                {"function": "cpTransformInverse", "args": ["transform t"], "result": "transform", "numbers": "any"},
                {"manual": "JSB_cpMessage", "arity": 6},
            ]}
            """)
        source = self.generated()
        self.assertNotIn("cpjsFinite", self.native(source, "JSB_cpvadd"))
        self.assertNotIn("JSB_cpMessage(JSContext", source)
        defined = re.findall(r'JS_FN\("(\w+)", (\w+), (\d+), ([^)]*)\)', source)
        # Upper case before lower: the transforms come before fabs; the hand-written ones come last.
        self.assertEqual([(d[0], d[1], d[2]) for d in defined], [
            ("message", "JSB_cpMessage", "6"), ("transformInverse", "JSB_cpTransformInverse", "1"),
            ("fabs", "JSB_cpfabs", "1"), ("vadd", "JSB_cpvadd", "2"), ("later", "JSB_cpLater", "2")])
        self.assertIn("JSPROP_READONLY", defined[0][3])
        self.assertNotIn("JSPROP_READONLY", defined[-1][3])
        with open(os.path.join(self.out, "jsb_phys_auto.h")) as f:
            header = f.read()
        self.assertIn("bool JSB_cpMessage(JSContext* cx, unsigned argc, JS::Value* vp);", header)

    def test_classes_name_their_rows_and_hand_written_methods(self):
        self.write("joints.py", """
            {"functions": [
                {"function": "cpPivotJointNew", "args": ["body a", "body b", "vector pivot"], "result": "constraint"},
                {"function": "cpPivotJointNew2", "args": ["body a", "body b", "vector anchorA", "vector anchorB"],
                 "result": "constraint"},
                {"function": "cpConstraintFree", "args": ["constraint constraint"]},
            ]}
            """)
        self.write("classes.py", """
            {"classes": [
                {"script": "Constraint", "prefix": "constraint", "kind": "constraint", "destroy": "cpConstraintFree"},
                {"script": "PivotJoint", "parent": "Constraint", "prefix": "pivotJoint", "kind": "constraint",
                 "constructor": ["cpPivotJointNew", "cpPivotJointNew2"], "destroy": "cpConstraintFree",
                 "manual": [["draw", "JSB_cpPivotJoint_draw", 1]]},
            ]}
            """)
        source = self.generated()
        self.assertIn('const char* const kPivotJointConstructors[] = {"pivotJointNew", "pivotJointNew2", nullptr};',
                      source)
        self.assertIn('{"draw", JSB_cpPivotJoint_draw, 1},', source)
        self.assertIn('{"PivotJoint", "Constraint", "pivotJoint", CpKind::Constraint, kPivotJointConstructors, '
                      'nullptr, "constraintFree", kPivotJointMethods},', " ".join(source.split()))

    def test_where_finds_a_class_of_the_namespace(self):
        self.write("classes.py", """
            {"classes": [
                {"script": "Constraint", "prefix": "constraint", "kind": "constraint"},
                {"script": "PivotJoint", "parent": "Constraint", "prefix": "pivotJoint", "kind": "constraint"},
            ]}
            """)
        cases = os.path.join(self.tmp.name, "cases")
        os.makedirs(cases)
        with open(os.path.join(cases, "joints.js"), "w") as f:
            f.write("var joint = new cp.PivotJoint(a, b, cp.v(0, 0));\n")
        done = self.run_bindgen("--where", "cp.PivotJoint", "--cases", cases)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines(),
                         ["cp.PivotJoint", "  table: %s:4" % os.path.relpath(os.path.join(self.auto, "phys", "classes.py")),
                          "  case: %s" % os.path.relpath(os.path.join(cases, "joints.js"))])

    def test_faulty_rows_and_classes_are_refused_naming_file_and_function(self):
        cases = [
            ('{"functions": [{"function": "cpA", "args": ["integer n"]}]}', "unknown argument kind 'integer'"),
            ('{"functions": [{"function": "cpA", "args": ["int args"]}]}', "'args' cannot name an argument"),
            ('{"functions": [{"function": "cpA", "args": ["int n", "float n"]}]}', "'n' cannot name an argument"),
            ('{"functions": [{"function": "cpA", "size": "1"}]}', "unknown keys size"),
            ('{"functions": [{"function": "cpA", "numbers": "some"}]}', '"numbers" is one of'),
            ('{"functions": [{"function": "cpA", "args": ["int n"], "check": "n % 2"}]}',
             "no failure text says what the check 'n % 2' refused"),
            ('{"functions": [{"function": "cpA", "result": "pointer"}]}', "unknown result kind 'pointer'"),
            ('{"functions": [{"function": "cpA"}, {"function": "cpA"}]}', "JSB_cpA is defined twice"),
            ('{"functions": [{"manual": "jsb_a", "arity": 1}]}', "a hand-written row is"),
            ('{"functions": [{"function": "cpA"}], "classes": [{"script": "A", "prefix": "a", "kind": "body", '
             '"constructor": ["cpB"]}]}', "class A: constructor 'cpB' is no row"),
            ('{"functions": [], "classes": [{"script": "A", "parent": "B", "prefix": "a", "kind": "body"}]}',
             "class A comes before its parent B"),
        ]
        for table, message in cases:
            with self.subTest(message=message):
                self.write("rows.py", table)
                where = "rows.py: cpA" if "cpA" in table and "class" not in message and "twice" not in message \
                    else "phys"
                self.assertRefused(where, message)

    def test_outputs_are_the_header_the_source_and_the_manifest(self):
        self.write("rows.py", "{ not python")
        done = self.run_bindgen("--list-outputs")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.path.basename(line) for line in done.stdout.split()),
                         ["jsb_phys_auto.cpp", "jsb_phys_auto.h", "jsb_phys_auto_manifest.js"])

    def test_the_manifest_lists_every_function_with_its_kinds_and_every_class(self):
        self.write("rows.py", """
            {"functions": [{"function": "cpBodyNew", "args": ["float mass", "float moment"], "result": "body"},
                           {"function": "cpBodyFree", "args": ["body body"]},
                           {"function": "cpBodySetMass", "args": ["body body", "float m"]}],
             "classes": [{"script": "Body", "prefix": "body", "kind": "body", "constructor": ["cpBodyNew"],
                          "destroy": "cpBodyFree"}]}
            """)
        self.generated()
        with open(os.path.join(self.out, "jsb_phys_auto_manifest.js")) as f:
            manifest = json.loads(f.read().split(" = ", 1)[1].rstrip().rstrip(";"))
        rows = {f["name"]: f for f in manifest["functions"]}
        self.assertEqual(rows["bodySetMass"], {"name": "bodySetMass", "native": "JSB_cpBodySetMass", "arity": 2,
                                               "manual": False, "kinds": ["body", "float"]})
        self.assertEqual(manifest["classes"][0]["constructors"], ["bodyNew"])
        self.assertEqual(manifest["classes"][0]["destroy"], "bodyFree")
        self.assertEqual(manifest["classes"][0]["prefix"], "body")


if __name__ == "__main__":
    unittest.main()
