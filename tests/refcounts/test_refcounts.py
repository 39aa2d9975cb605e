"""tools/refcounts --check on a small repository: what counts as a hand call, and what the
README's list lets stand."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "refcounts"

README = """# The foundation

## Hand counts

- `engine/base/Pool.cpp`: the pool owes each object one release.
- `engine/lists/`: objects in hand-linked lists.

## After the list

- `engine/late/Late.cpp`: not in the list, since another heading ends it.
"""

# Each source with the hand calls the check must report in it, by line.
SOURCES = {
    "engine/node/Node.cpp": (
        "void Node::add(Node* child)\n"          # 1
        "{\n"                                    # 2
        "    child->retain();\n"                 # 3: through a pointer
        "    if (done) release();\n"             # 4: on itself, after a condition
        "    this->retain();\n"                  # 5: through this
        "    return child -> release ( );\n"     # 6: spaced
        "}\n",
        [3, 4, 5, 6],
    ),
    "engine/node/Quiet.h": (
        "class Quiet {\n"
        "    void release();\n"                           # a declaration
        "    void Quiet::retain() {}\n"                   # a definition
        "    void drop() { _buffer.release(); }\n"        # a unique_ptr letting go
        "    // a comment saying child->release();\n"
        "    /* and a block one: retain(); */\n"
        "    const char* text = \"p->release();\";\n"
        "    const char* raw = R\"js(obj.retain(); x->release();)js\";\n"
        "    Ref* autorelease();\n"
        "    void x() { node->autorelease(); }\n"
        "};\n",
        [],
    ),
    "engine/base/Pool.cpp": ("void clear() { object->release(); }\n", []),
    "engine/lists/Timers.cpp": ("void add() { timer->retain(); }\n", []),
    "engine/late/Late.cpp": ("void f() { object->release(); }\n", [1]),
    "app/main.cpp": ("int main() { view->retain(); }\n", [1]),
}


class RefcountsCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name)
        (self.root / "engine/foundation").mkdir(parents=True)
        (self.root / "engine/foundation/README.md").write_text(README)
        for path, (text, _) in SOURCES.items():
            file = self.root / path
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text(text)
        subprocess.run(["git", "init", "-q"], cwd=self.root, check=True)

    def tearDown(self):
        self.tmp.cleanup()

    def check(self, *folders):
        return subprocess.run([sys.executable, str(TOOL), "--check", "--root", str(self.root), *folders],
                              capture_output=True, text=True)

    def test_reports_each_hand_call_outside_the_named_places_and_nothing_else(self):
        result = self.check()
        self.assertEqual(result.returncode, 1, result.stderr)
        reported = sorted(
            (line.split(":")[1].strip(), int(line.split(":")[2]))
            for line in result.stdout.splitlines() if line.startswith("refcounts: ")
        )
        expected = sorted((path, number) for path, (_, numbers) in SOURCES.items() for number in numbers)
        self.assertEqual(reported, expected)
        self.assertIn("2 inside them", result.stderr)

    def test_passes_once_the_calls_outside_are_gone(self):
        for path in ("engine/node/Node.cpp", "engine/late/Late.cpp", "app/main.cpp"):
            (self.root / path).write_text("void f(RefPtr<Node> held) { held = nullptr; }\n")
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_folder_given_limits_the_walk(self):
        result = self.check("app")
        self.assertEqual([line for line in result.stdout.splitlines() if line.startswith("refcounts: ")],
                         ["refcounts: app/main.cpp:1: hand retain() outside the named places: "
                          "int main() { view->retain(); }"])


if __name__ == "__main__":
    unittest.main()
