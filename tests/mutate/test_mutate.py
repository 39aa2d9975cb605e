"""tools/mutate's operators over small sources: which mutants it makes and what it leaves alone."""

import collections
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
loader = importlib.machinery.SourceFileLoader("mutate", os.path.join(ROOT, "tools", "mutate"))
spec = importlib.util.spec_from_loader("mutate", loader)
mutate = importlib.util.module_from_spec(spec)
loader.exec_module(mutate)


class OperatorTest(unittest.TestCase):
    def mutants_of(self, text):
        folder = tempfile.mkdtemp(prefix="mutate-")
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, "sample.cpp")
        with open(path, "w") as f:
            f.write(text)
        return [(m.line, m.new.strip(), m.kind) for m in mutate.file_mutants(path)]

    def test_each_operator_makes_its_mutant(self):
        cases = [
            ("    if (a < b) {", "if (a <= b) {", "relational"),
            ("    if (a >= b) {", "if (a > b) {", "relational"),
            ("    ok = a == b;", "ok = a != b;", "equality"),
            ("    x = y + z;", "x = y - z;", "arithmetic"),
            ("    x = y * z;", "x = y / z;", "arithmetic"),
            ("    x += y;", "x -= y;", "arithmetic"),
            ("    ok = a && b;", "ok = a || b;", "logical"),
            ("    x = 7;", "x = 6;", "constant"),
            ("    x = 0;", "x = 1;", "constant"),
            ("    x = 0.25f;", "x = 0.26f;", "constant"),
            ("    while (running) {", "while (!(running)) {", "negated"),
            ("    move(left, right);", "move(right, left);", "swapped arguments"),
            ("    node->update(dt);", "(void)0; // node->update(dt);", "removed call"),
        ]
        for line, expected, kind in cases:
            with self.subTest(line=line):
                self.assertIn((1, expected, kind), self.mutants_of(line + "\n"))

    def test_early_return_matches_the_function(self):
        text = "void Node::update(float dt)\n{\n}\nint Node::count() const\n{\n}\nNode::Node()\n{\n}\n" \
               "const Size& Node::size() const\n{\n}\n"
        returns = [(line, new) for line, new, kind in self.mutants_of(text) if kind == "early return"]
        self.assertEqual(returns, [(2, "{ return;"), (5, "{ return {};"), (8, "{ return;")])

    def test_comments_strings_and_logging_are_left_alone(self):
        text = "\n".join([
            "// a < b and x = 1 + 2",
            "/* if (a == b)",
            "   c && d */",
            'const char* s = "a < b == 3";',
            "engine::log(\"%d\", a + 1);",
            "log(\"spans\",",
            "    a * 2);",
            "#define LIMIT 16",
            "int kept = 3;",
        ]) + "\n"
        mutants = self.mutants_of(text)
        self.assertEqual({line for line, _, _ in mutants}, {9})

    def test_mismatched_arguments_are_not_swapped(self):
        kinds = [kind for _, _, kind in self.mutants_of("    draw(count, 3);\n")]
        self.assertNotIn("swapped arguments", kinds)


class ChangeTest(unittest.TestCase):
    def test_old_and_new_may_hold_colons(self):
        line = "    x = std::min(a, b) ? c : d;"
        cases = [
            ("std::min:std::max", ("std::min", "std::max")),
            ("? c : d:? d : c", ("? c : d", "? d : c")),
            ("a, b:b, a", ("a, b", "b, a")),
            ("std::max:std::min", (None, None)),
        ]
        for rest, expected in cases:
            self.assertEqual(mutate.split_change(rest, line), expected, rest)


class SlotTest(unittest.TestCase):
    def test_a_slot_follows_head_after_its_uncommitted_changes_are_committed(self):
        root = tempfile.mkdtemp(prefix="mutate-root-")
        self.addCleanup(shutil.rmtree, root)

        def git(*args):
            subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=root, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        git("init", "-q")
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.16)\nproject(slot NONE)\n")
        git("add", ".")
        git("commit", "-qm", "first")
        saved = mutate.ROOT, mutate.SCRATCH
        mutate.ROOT, mutate.SCRATCH = root, os.path.join(root, "build", "mutate")
        self.addCleanup(lambda: setattr(mutate, "ROOT", saved[0]) or setattr(mutate, "SCRATCH", saved[1]))
        slot = mutate.Slot(0)
        self.addCleanup(lambda: subprocess.run(["git", "worktree", "prune"], cwd=root))

        # A new file and a changed one, not yet committed nor added, go into the scratch tree, and
        # the developer's index is left as it was.
        with open(os.path.join(root, "new.txt"), "w") as f:
            f.write("new\n")
        with open(os.path.join(root, "CMakeLists.txt"), "a") as f:
            f.write("# changed\n")
        slot.prepare(mutate.uncommitted_patch())
        with open(os.path.join(slot.path, "new.txt")) as f:
            self.assertEqual(f.read(), "new\n")
        with open(os.path.join(slot.path, "CMakeLists.txt")) as f:
            self.assertTrue(f.read().endswith("# changed\n"))
        staged = subprocess.run(["git", "diff", "--cached", "--name-only"], cwd=root, stdout=subprocess.PIPE,
                                text=True)
        self.assertEqual(staged.stdout, "")
        git("add", ".")

        # Committed, the same changes are the new HEAD, and the scratch tree follows it.
        git("commit", "-qm", "second")
        slot.prepare(mutate.uncommitted_patch())
        head = subprocess.run(["git", "rev-parse", "HEAD"], cwd=slot.path, stdout=subprocess.PIPE, text=True)
        mine = subprocess.run(["git", "rev-parse", "HEAD"], cwd=root, stdout=subprocess.PIPE, text=True)
        self.assertEqual(head.stdout, mine.stdout)


class SinceTest(unittest.TestCase):
    """--since: the modules a change touches, and the lines of it that mutants are drawn from."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mutate-since-")
        self.addCleanup(shutil.rmtree, self.root)
        saved = mutate.ROOT, mutate.layers
        mutate.ROOT = self.root
        Row = collections.namedtuple("Row", "name folder")
        rows = [Row("low", "engine/low/"), Row("mid", "engine/mid/"), Row("top", "engine/top/"),
                Row("side", "engine/top/side/")]
        mutate.layers = lambda: rows
        self.addCleanup(lambda: (setattr(mutate, "ROOT", saved[0]), setattr(mutate, "layers", saved[1])))
        body = "".join("int f%d(int a) { return a + %d; }\n" % (i, i) for i in range(1, 7))
        for path in ("engine/low/a.cpp", "engine/low/b.cpp", "engine/mid/c.cpp", "engine/mid/c.h",
                     "engine/top/d.cpp", "engine/top/side/e.cpp", "tests/mid/t.cpp", "README.md"):
            self.write(path, body)
        self.git("init", "-q")
        self.git("add", ".")
        self.git("commit", "-qm", "first")
        self.first = subprocess.run(["git", "rev-parse", "HEAD"], cwd=self.root, stdout=subprocess.PIPE,
                                    text=True).stdout.strip()

    def write(self, path, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, path)) or self.root, exist_ok=True)
        with open(os.path.join(self.root, path), "w") as f:
            f.write(text)

    def edit(self, path, line, text):
        with open(os.path.join(self.root, path)) as f:
            lines = f.read().split("\n")
        lines[line - 1] = text
        self.write(path, "\n".join(lines))

    def git(self, *args):
        subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=self.root, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_changed_modules_and_lines(self):
        # Committed: line 2 of a.cpp and line 5 of the nested module's file; uncommitted: line 4 of
        # a.cpp, a new file, and the tests (only) of another module and a header of it.
        self.edit("engine/low/a.cpp", 2, "int f2(int a) { return a * 2; }")
        self.edit("engine/top/side/e.cpp", 5, "int f5(int a) { return a - 5; }")
        self.git("commit", "-qam", "second")
        self.edit("engine/low/a.cpp", 4, "int f4(int a) { return a - 4; }")
        self.write("engine/low/new.cpp", "int g(int a) { return a + 1; }\n")
        self.edit("tests/mid/t.cpp", 1, "int t() { return 0; }")
        self.edit("engine/mid/c.h", 3, "int h();")
        self.edit("README.md", 1, "text")
        groups = mutate.since_groups(self.first)
        self.assertEqual([(g[0], g[1], g[2]) for g in groups], [
            ("low", ["engine/low/a.cpp", "engine/low/new.cpp"], ["low"]),
            ("mid", ["engine/mid/c.cpp"], ["mid"]),
            ("side", ["engine/top/side/e.cpp"], ["side"]),
        ])
        low, mid, side = groups
        self.assertEqual(low[3], {"engine/low/a.cpp": {2, 4}, "engine/low/new.cpp": {1}})
        self.assertIsNone(mid[3])
        drawn = {(m.path, m.line) for m in mutate.group_mutants(low[1], low[3])}
        self.assertEqual(drawn, {("engine/low/a.cpp", 2), ("engine/low/a.cpp", 4), ("engine/low/new.cpp", 1)})
        self.assertEqual({m.line for m in mutate.group_mutants(mid[1], mid[3])}, {1, 2, 3, 4, 5, 6})
        self.assertEqual({m.line for m in mutate.group_mutants(side[1], side[3])}, {5})

    def test_removed_lines_mark_the_line_after_them(self):
        with open(os.path.join(self.root, "engine/mid/c.cpp")) as f:
            lines = f.read().split("\n")
        self.write("engine/mid/c.cpp", "\n".join(lines[:2] + lines[3:]))
        self.assertEqual(mutate.changed_lines(self.first)["engine/mid/c.cpp"], {3})

    def test_nothing_changed_and_a_revision_that_is_not_one(self):
        self.assertEqual(mutate.since_groups(self.first), [])
        with self.assertRaises(SystemExit):
            mutate.since_groups("no-such-revision")


class RecordsTest(unittest.TestCase):
    """--check-records: each MUTANTS.md row's places against the lines whose text it gives."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mutate-records-")
        self.addCleanup(shutil.rmtree, self.root)
        saved = mutate.layers
        Row = collections.namedtuple("Row", "name folder")
        mutate.layers = lambda: [Row("low", "engine/low/")]
        self.addCleanup(setattr, mutate, "layers", saved)
        self.write("engine/low/a.cpp", "int f()\n{\n    return a || b;\n}\n    x = 1;\n    x = 1;\n")
        self.write("engine/low/deep/b.cpp", "    y = 2;\n    z = 3;\n")
        self.write("engine/low/one/c.cpp", "    c = 0;\n")
        self.write("engine/low/two/c.cpp", "    c = 0;\n")

    def write(self, path, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
        with open(os.path.join(self.root, path), "w") as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    def test_rows_against_their_lines(self):
        head = "| file:line | line | change | why |\n|---|---|---|---|\n"
        # (row, a problem is reported, it moved, the row once renumbered)
        cases = [
            ("| `a.cpp:3` | `return a \\|\\| b;` | c | w |", False, False, None),
            ("| `deep/b.cpp:2` | `z = 3;` | c | w |", False, False, None),
            ("| `b.cpp:1`, `:2` | `y = 2;`, `z = 3;` | c | w |", False, False, None),
            ("| `a.cpp:1` | `return a \\|\\| b;` | c | w |", False, True, "| `a.cpp:3` | `return a \\|\\| b;` | c | w |"),
            ("| `b.cpp:2`, `:9` | `z = 3;`, `y = 2;` | c | w |", False, True, "| `b.cpp:2`, `:1` | `z = 3;`, `y = 2;` | c | w |"),
            ("| `a.cpp:1` | `x = 1;` | c | w |", False, True, "| `a.cpp:1` | `x = 1;` | c | w |"),
            ("| `a.cpp:3` | `return a && b;` | c | w |", True, False, None),
            ("| `c.cpp:1` | `c = 0;` | c | w |", True, False, None),
            ("| `none.cpp:1` | `c = 0;` | c | w |", True, False, None),
            ("| `a.cpp:3`, `:5` | `return a \\|\\| b;` | c | w |", True, False, None),
            ("| `a.cpp:3` | the line's text left out | c | w |", True, False, None),
        ]
        for row, problem, moved, renumbered in cases:
            with self.subTest(row=row):
                self.write("tests/low/MUTANTS.md", head + row + "\n\nprose `a.cpp:99`\n")
                problems, moves = mutate.check_records(self.root)
                self.assertEqual((bool(problems), bool(moves)), (problem, moved), (problems, moves))
                if problems:
                    self.assertIn("tests/low/MUTANTS.md:3", problems[0])
                self.assertEqual(self.read("tests/low/MUTANTS.md"), head + row + "\n\nprose `a.cpp:99`\n")
                mutate.check_records(self.root, renumber=True)
                self.assertEqual(self.read("tests/low/MUTANTS.md"),
                                 head + (renumbered or row) + "\n\nprose `a.cpp:99`\n")

    def test_records_of_a_nested_tests_folder_belong_to_its_module(self):
        self.write("tests/low/deep/MUTANTS.md", "| `deep/b.cpp:2` | `z = 4;` | c | w |\n")
        problems, _ = mutate.check_records(self.root)
        self.assertEqual(len(problems), 1)
        self.assertIn("engine/low/deep/b.cpp", problems[0])


class TreeRecordsTest(unittest.TestCase):
    def test_every_record_of_the_tree_names_a_line_it_holds(self):
        problems, _ = mutate.check_records()
        self.assertEqual(problems, [])


class RunTest(unittest.TestCase):
    def test_a_time_out_ends_what_the_command_started(self):
        folder = tempfile.mkdtemp(prefix="mutate-")
        self.addCleanup(shutil.rmtree, folder)
        # The child does not hold the output open: the command's end does not wait for it.
        code, out = mutate.run(["sh", "-c", "sleep 60 >/dev/null 2>&1 & echo $!; wait"], folder, timeout=1)
        self.assertIsNone(code)
        child = int(out.split()[0])

        def state():
            try:
                with open("/proc/%d/stat" % child) as f:
                    return f.read().split(")")[-1].split()[0]
            except FileNotFoundError:
                return "gone"

        # The kill is on its way; a safety net bounds the wait for it to land.
        deadline = time.monotonic() + 30
        while state() not in ("Z", "gone") and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertIn(state(), ("Z", "gone"))


if __name__ == "__main__":
    unittest.main()
