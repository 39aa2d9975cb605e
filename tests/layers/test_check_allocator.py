"""check_allocator.py over small fixture trees: a setting anywhere but the owner is reported."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_allocator  # noqa: E402


class CheckAllocatorTest(unittest.TestCase):
    def run_over(self, files):
        root = tempfile.mkdtemp(prefix="allocator-")
        self.addCleanup(shutil.rmtree, root)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_allocator.main(["--root", root])
        return status, out.getvalue()

    def test_each_place_a_setting_can_hide(self):
        owner = {"app/Allocator.cpp": "void f() { mallopt(M_MMAP_THRESHOLD, 1); }\n"}
        cases = [
            # (file, text, reported)
            ("engine/network/HttpClient.cpp", "    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);\n", True),
            ("engine/renderer/TextureCache.cpp", "static const bool set = mallopt (M_TRIM_THRESHOLD, 4) == 1;\n",
             True),
            ("engine/foundation/base/Helper.h", "inline void g() { ::mallopt(M_TOP_PAD, 0); }\n", True),
            ("app/main.cpp", "int main() { mallopt(M_ARENA_MAX, 2); }\n", True),
            # Mentions that set nothing.
            ("engine/platform/Image.cpp", "// no mallopt( here: the program's\n", False),
            ("engine/platform/Other.cpp", "void g() { malloc_trim(0); }\n", False),
            ("engine/platform/notes.txt", "mallopt(M_MMAP_THRESHOLD, 1)\n", False),
        ]
        status, out = self.run_over(owner)
        self.assertEqual((status, out), (0, ""), "the owner alone")
        for path, text, reported in cases:
            with self.subTest(path=path):
                status, out = self.run_over(dict(owner, **{path: text}))
                self.assertEqual(status, 1 if reported else 0, out)
                self.assertEqual(path + ":1:" in out, reported, out)


if __name__ == "__main__":
    unittest.main()
