"""tools/mutate's operators over small sources: which mutants it makes and what it leaves alone."""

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
