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
            "extensions/assets-manager/Manager.cpp": '#include "network/HttpClient.cpp"\n',
            "engine/scripting/Bindings.cpp": '#include "director/Director.h"\n'
                                            '#include "extensions/assets-manager/Manager.cpp"\n'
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
            ("extensions/assets-manager/Manager.cpp", '#include "scene/Node.h"\n',
             "extensions/assets-manager/Manager.cpp:1: includes scene/Node.h, a header of scene, which "
             "extensions may not use"),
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
        }
        for includer, text, report in cases:
            with self.subTest(includer):
                root = self.tree(dict(base, **{includer: text}))
                status, out = self.run_check(root)
                self.assertEqual(status, 1)
                self.assertEqual(out.splitlines(), [report, "check_layers: 1 forbidden include(s)"])

    def test_every_layer_below_another_is_known(self):
        names = [name for name, _, _ in check_layers.LAYERS]
        for name, _, below in check_layers.LAYERS:
            for lower in below:
                self.assertIn(lower, names[:names.index(name)], "%s stands on %s" % (name, lower))


    def test_a_layer_without_its_readme_is_named_when_readmes_are_required(self):
        every = {path: "# rules\n" for path in check_layers.READMES.values()}
        root = self.tree(every)
        status, out = self.run_check(root)
        self.assertEqual((status, out), (0, ""))
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(["--root", root, "--require-readmes"])
        self.assertEqual((status, out.getvalue()), (0, ""))
        os.remove(os.path.join(root, check_layers.READMES["ccb"]))
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(["--root", root, "--require-readmes"])
        self.assertEqual(status, 1)
        self.assertEqual(out.getvalue(), "engine/editor-support/ccb/README.md: the layer ccb has no README.md there\n")

    def test_every_layer_names_its_readme(self):
        self.assertEqual(sorted(check_layers.READMES), sorted(name for name, _, _ in check_layers.LAYERS))

if __name__ == "__main__":
    unittest.main()
