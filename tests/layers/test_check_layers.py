"""check_layers.py over small fixture trees: what it reports and what it lets pass."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


class CheckLayersTest(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(shutil.rmtree, root)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)
        return root

    def run_check(self, root):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(["--root", root])
        return status, out.getvalue()

    def test_a_clean_tree_passes(self):
        root = self.tree({
            "engine/foundation/base/Ref.h": "#pragma once\n",
            "engine/platform/FileUtils.h": '#include "foundation/base/Ref.h"\n',
            "engine/renderer/Texture2D.h": '#include "platform/FileUtils.h"\n#include <GLES2/gl2.h>\n',
            "engine/scene/Node.h": '#include "renderer/Texture2D.h"\n',
            "engine/scene/actions/Action.h": '#include "scene/Node.h"\n#include "Helper.h"\n',
            "engine/scene/actions/Helper.h": "#pragma once\n",
            "engine/director/Director.h": '#include "scene/Node.h"\n',
            "engine/network/HttpClient.cpp": '#include "platform/FileUtils.h"\n',
            "engine/assets-manager/Manager.cpp": '#include "network/HttpClient.cpp"\n',
            "engine/scripting/Bindings.cpp": '#include "director/Director.h"\n'
                                            '#include "assets-manager/Manager.cpp"\n'
                                            '#include "jsb_generated_elsewhere.h"\n',
            "app/main.cpp": '#include "scripting/Bindings.cpp"\n',
        })
        self.assertEqual(self.run_check(root), (0, ""))

    def test_each_upward_include_is_named_with_its_file_and_line(self):
        cases = [
            # (includer, its text, header named in the report)
            ("engine/foundation/base/Config.cpp", '#include "foundation/base/Ref.h"\n\n#include "platform/FileUtils.h"\n',
             "engine/foundation/base/Config.cpp:3: includes platform/FileUtils.h, a header of platform, which "
             "foundation may not use"),
            ("engine/foundation/events/Dispatcher.cpp", '  #  include <scene/Node.h>\n',
             "engine/foundation/events/Dispatcher.cpp:1: includes scene/Node.h, a header of scene, which "
             "foundation may not use"),
            ("engine/renderer/Pass.cpp", '#include "director/Director.h"\n',
             "engine/renderer/Pass.cpp:1: includes director/Director.h, a header of director, which "
             "renderer may not use"),
            # Side layers: audio and network stand on the platform, not on the renderer or the scene.
            ("engine/audio/Player.cpp", '#include "renderer/Texture2D.h"\n',
             "engine/audio/Player.cpp:1: includes renderer/Texture2D.h, a header of renderer, which "
             "audio may not use"),
            ("engine/assets-manager/Manager.cpp", '#include "scene/Node.h"\n',
             "engine/assets-manager/Manager.cpp:1: includes scene/Node.h, a header of scene, which "
             "assets-manager may not use"),
            # The 3D layer does not stand on the 3D physics library that stands on it.
            ("engine/3d/Sprite3D.cpp", '#include "physics3d/Physics3DWorld.h"\n',
             "engine/3d/Sprite3D.cpp:1: includes physics3d/Physics3DWorld.h, a header of physics3d, which "
             "3d may not use"),
            # A header found beside the includer is judged by where it really is.
            ("engine/platform/Image.cpp", '#include "../renderer/Texture2D.h"\n',
             "engine/platform/Image.cpp:1: includes ../renderer/Texture2D.h, a header of renderer, which "
             "platform may not use"),
        ]
        base = {
            "engine/foundation/base/Ref.h": "#pragma once\n",
            "engine/platform/FileUtils.h": "#pragma once\n",
            "engine/renderer/Texture2D.h": "#pragma once\n",
            "engine/scene/Node.h": "#pragma once\n",
            "engine/director/Director.h": "#pragma once\n",
            "engine/physics3d/Physics3DWorld.h": "#pragma once\n",
        }
        for includer, text, report in cases:
            with self.subTest(includer):
                root = self.tree(dict(base, **{includer: text}))
                status, out = self.run_check(root)
                self.assertEqual(status, 1)
                self.assertEqual(out.splitlines(), [report, "check_layers: 1 forbidden include(s)"])

    def test_the_script_runtime_and_each_module_folder_keep_to_their_own(self):
        manual = "engine/scripting/js-bindings/manual/"
        base = {
            manual + "ScriptingCore.h": '#include "jsb_proxy.h"\n',
            manual + "jsb_proxy.h": "#pragma once\n",
            manual + "cp/jsb_cp_handles.h": '#include "scripting/js-bindings/manual/jsb_proxy.h"\n',
            manual + "cp/jsb_cp_manual.cpp": '#include "jsb_cp_handles.h"\n#include "jsb_chipmunk_auto.h"\n'
                                             '#include "scripting/js-bindings/manual/ScriptingCore.h"\n',
            manual + "engine/jsb_engine_manual.h": '#include "scripting/js-bindings/manual/ScriptingCore.h"\n',
        }
        root = self.tree(base)
        self.assertEqual(self.run_check(root), (0, ""), "a module folder uses the runtime and its own headers")
        cases = [
            # (includer, its text, the report)
            (manual + "jsb_census.cpp", '#include "scripting/js-bindings/manual/cp/jsb_cp_handles.h"\n',
             manual + "jsb_census.cpp:1: includes scripting/js-bindings/manual/cp/jsb_cp_handles.h, a header of "
             "the script natives of cp/, which the script runtime may not use"),
            # Found beside the includer, the header is still the module folder's.
            (manual + "ScriptingCore.cpp", '#include "ScriptingCore.h"\n#include "cp/jsb_cp_handles.h"\n',
             manual + "ScriptingCore.cpp:2: includes cp/jsb_cp_handles.h, a header of the script natives of cp/, "
             "which the script runtime may not use"),
            (manual + "network/XMLHTTPRequest.cpp",
             '#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"\n',
             manual + "network/XMLHTTPRequest.cpp:1: includes scripting/js-bindings/manual/engine/jsb_engine_manual.h, "
             "a header of the script natives of engine/, which the script natives of network/ may not use"),
        ]
        for includer, text, report in cases:
            with self.subTest(includer):
                root = self.tree(dict(base, **{includer: text}))
                self.assertEqual(self.run_check(root), (1, report + "\ncheck_layers: 1 forbidden include(s)\n"))

    def test_every_layer_below_another_is_known(self):
        names = [layer.name for layer in check_layers.LAYERS]
        for layer in check_layers.LAYERS:
            for lower in layer.below:
                self.assertIn(lower, names[:names.index(layer.name)], "%s stands on %s" % (layer.name, lower))

    def complete_tree(self):
        """A tree with every README, test folder and benchmark folder the table names."""
        files = {}
        for layer in check_layers.LAYERS:
            files[layer.readme] = "# rules\n"
            for folder in (layer.tests, layer.bench):
                if folder:
                    files[folder + "CMakeLists.txt"] = ""
        return self.tree(files)

    def run_required(self, root, *flags):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(["--root", root] + list(flags))
        return status, out.getvalue()

    def test_a_missing_readme_or_module_folder_is_named_when_required(self):
        cases = [
            # (what goes, the flag that requires it, the report)
            ("engine/ccb/README.md", "--require-readmes",
             "engine/ccb/README.md: the layer ccb has no README.md there\n"),
            ("tests/assets-manager/", "--require-tests",
             "tests/assets-manager/: the layer assets-manager has no test folder there\n"),
            ("bench/studio/", "--require-tests", "bench/studio/: the layer studio has no benchmark folder there\n"),
        ]
        root = self.complete_tree()
        self.assertEqual(self.run_required(root, "--require-readmes", "--require-tests"), (0, ""))
        for gone, flag, report in cases:
            with self.subTest(gone):
                root = self.complete_tree()
                path = os.path.join(root, gone)
                if os.path.isdir(path):
                    shutil.rmtree(path)
                else:
                    os.remove(path)
                self.assertEqual(self.run_check(root), (0, ""), "nothing is required without the flags")
                self.assertEqual(self.run_required(root, flag), (1, report))

    def test_a_module_folder_that_is_a_file_counts_as_missing(self):
        root = self.complete_tree()
        shutil.rmtree(os.path.join(root, "tests/gui"))
        with open(os.path.join(root, "tests/gui"), "w") as out:
            out.write("not a folder\n")
        self.assertEqual(self.run_required(root, "--require-tests"),
                         (1, "tests/gui/: the layer gui has no test folder there\n"))

    def test_each_module_has_one_name_for_its_tests_and_benchmarks(self):
        for layer in check_layers.LAYERS:
            with self.subTest(layer.name):
                self.assertEqual(layer.tests, "tests/%s/" % layer.name)
                self.assertIn(layer.bench, (None, "bench/%s/" % layer.name))
                self.assertEqual(layer.readme, layer.folder + "README.md", "its README sits beside its code")

    def test_a_module_table_that_differs_from_the_layers_is_named_and_rewritten(self):
        table = check_layers.module_table()
        ccb = next(number for number, line in enumerate(table) if line.startswith("| [ccb]"))
        text = "# Architecture\n\n## Layers\n\n%s\n\nA file may include headers of its own layer.\n"
        written = text % "\n".join(table)
        mend = ("ARCHITECTURE.md:5: the module table is not the one LAYERS writes; put the change in LAYERS "
                "(tests/layers/check_layers.py) and run tests/layers/check_layers.py --write-map")
        cases = [
            # (how the table differs, its lines, the lines of the report after the first)
            ("a cell", table[:ccb] + [table[ccb].replace("| - |", "| ccb |")] + table[ccb + 1:],
             ["@@ -%d +%d @@" % (ccb + 5, ccb + 5), "-" + table[ccb].replace("| - |", "| ccb |"), "+" + table[ccb]]),
            ("a row gone", table[:ccb] + table[ccb + 1:], ["@@ -%d,0 +%d @@" % (ccb + 4, ccb + 5), "+" + table[ccb]]),
            ("a row more", table + ["| [extra](engine/extra/README.md) | `engine/extra/` |"],
             ["@@ -%d +%d,0 @@" % (len(table) + 5, len(table) + 4),
              "-| [extra](engine/extra/README.md) | `engine/extra/` |"]),
        ]
        root = self.complete_tree()
        path = os.path.join(root, "ARCHITECTURE.md")
        with open(path, "w") as out:
            out.write(written)
        self.assertEqual(self.run_required(root, "--require-map"), (0, ""))
        for differs, lines, report in cases:
            with self.subTest(differs):
                with open(path, "w") as out:
                    out.write(text % "\n".join(lines))
                self.assertEqual(self.run_check(root), (0, ""), "nothing is required without the flag")
                self.assertEqual(self.run_required(root, "--require-map"),
                                 (1, "\n".join([mend, "--- ARCHITECTURE.md", "+++ LAYERS"] + report) + "\n"))
                self.assertEqual(self.run_required(root, "--write-map"), (0, ""))
                with open(path) as source:
                    self.assertEqual(source.read(), written, "the table is rewritten, the rest kept")

    def test_a_map_without_its_module_table_is_named(self):
        root = self.complete_tree()
        self.assertEqual(self.run_required(root, "--require-map"), (1, "ARCHITECTURE.md: the map is not there\n"))
        with open(os.path.join(root, "ARCHITECTURE.md"), "w") as out:
            out.write("# Architecture\n\n| module | folder |\n|---|---|\n")
        no_table = ("ARCHITECTURE.md: the map has no module table (a line '%s')\n" % check_layers.MAP_HEADER)
        self.assertEqual(self.run_required(root, "--require-map"), (1, no_table))
        self.assertEqual(self.run_required(root, "--write-map"),
                         (1, "ARCHITECTURE.md: no module table to write (a line '%s')\n" % check_layers.MAP_HEADER))


if __name__ == "__main__":
    unittest.main()
