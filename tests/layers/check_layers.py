#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

    check_layers.py [--root SOURCE_ROOT] [--require-readmes] [--require-tests]

Walks engine/ and app/ under the source root, gives every file the layer of the
folder it sits in, resolves each quoted or angled include to a file of the tree (beside the
includer, under engine/, then under the root) and prints one line per include of a layer that is
not below the file's own, naming the file, the line and the header. Includes that resolve to no
file of the tree (system and generated headers) are not judged. With --require-readmes, a layer
without the README.md its row names is reported too; with --require-tests, a layer without its
test folder or the benchmark folder its row names. Exit status 1 when anything was found.
"""

import argparse
import collections
import os
import re
import sys

# The layers, lowest first, one row per library. Each row names
#   - the module's one name, which is also its test folder (tests/<name>/), its benchmark folder
#     (bench/<name>/, where it has benchmarks), its fixtures' folder and its script cases' prefix;
#   - the folders (or file-name prefixes) of its code, relative to the source root; a file belongs
#     to the layer of its longest matching prefix;
#   - the layers directly below it: a layer may include its own headers and those of every layer
#     below it, directly or through another;
#   - its README.md, beside its code, and its test and benchmark folders (None: it has none).
Layer = collections.namedtuple("Layer", "name folders below readme tests bench")
LAYERS = [
    Layer("foundation", ["engine/foundation/"], [], "engine/foundation/README.md", "tests/foundation/",
          "bench/foundation/"),
    Layer("platform", ["engine/platform/"], ["foundation"], "engine/platform/README.md", "tests/platform/",
          "bench/platform/"),
    Layer("renderer", ["engine/renderer/"], ["platform"], "engine/renderer/README.md", "tests/renderer/",
          "bench/renderer/"),
    Layer("scene", ["engine/scene/"], ["renderer"], "engine/scene/README.md", "tests/scene/", "bench/scene/"),
    Layer("audio", ["engine/audio/"], ["platform"], "engine/audio/README.md", "tests/audio/", "bench/audio/"),
    Layer("network", ["engine/network/"], ["platform"], "engine/network/README.md", "tests/network/",
          "bench/network/"),
    Layer("assets-manager", ["engine/assets-manager/"], ["network"], "engine/assets-manager/README.md",
          "tests/assets-manager/", None),
    Layer("3d", ["engine/3d/"], ["scene"], "engine/3d/README.md", "tests/3d/", "bench/3d/"),
    Layer("physics3d", ["engine/physics3d/"], ["3d"], "engine/physics3d/README.md", "tests/physics3d/",
          "bench/physics3d/"),
    Layer("navmesh", ["engine/navmesh/"], ["3d"], "engine/navmesh/README.md", "tests/navmesh/",
          "bench/navmesh/"),
    Layer("particles3d", ["engine/particles3d/"], ["3d"], "engine/particles3d/README.md",
          "tests/particles3d/", "bench/particles3d/"),
    Layer("director", ["engine/director/"], ["scene"], "engine/director/README.md", "tests/director/",
          "bench/director/"),
    Layer("widgets", ["engine/widgets/"], ["scene", "audio"], "engine/widgets/README.md", "tests/widgets/",
          "bench/widgets/"),
    Layer("studio", ["engine/studio/"], ["widgets", "audio", "3d", "particles3d"],
          "engine/studio/README.md", "tests/studio/", "bench/studio/"),
    Layer("skeleton", ["engine/skeleton/"], ["scene"], "engine/skeleton/README.md",
          "tests/skeleton/", "bench/skeleton/"),
    Layer("gui", ["engine/gui/"], ["widgets"], "engine/gui/README.md", "tests/gui/", "bench/gui/"),
    Layer("ccb", ["engine/ccb/"], ["gui", "widgets", "audio"], "engine/ccb/README.md",
          "tests/ccb/", None),
    Layer("scripting", ["engine/scripting/"], ["director", "widgets", "studio", "audio", "assets-manager", "gui",
                                               "ccb", "skeleton", "particles3d", "physics3d", "navmesh"],
          "engine/scripting/README.md", "tests/scripting/", "bench/scripting/"),
    Layer("app", ["app/"], ["scripting"], "app/README.md", "tests/app/", "bench/app/"),
]

WALKED = ("engine", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def allowed_layers():
    """Every layer with the set of layers its files may include."""
    below = {layer.name: set(layer.below) for layer in LAYERS}
    allowed = {}
    for name in below:
        reach, todo = {name}, list(below[name])
        while todo:
            layer = todo.pop()
            if layer not in reach:
                reach.add(layer)
                todo.extend(below[layer])
        allowed[name] = reach
    return allowed


def layer_of(relpath):
    """The layer of a path relative to the source root, or None outside every layer."""
    relpath = relpath.replace(os.sep, "/")
    best, best_len = None, -1
    for layer in LAYERS:
        for prefix in layer.folders:
            if relpath.startswith(prefix) and len(prefix) > best_len:
                best, best_len = layer.name, len(prefix)
    return best


def resolve(root, includer, header):
    """The included file as a path relative to the root, or None when it is not in the tree."""
    for base in (os.path.dirname(includer), os.path.join(root, "engine"), root):
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def violations(root):
    """(file, line number, header, file's layer, header's layer) of every upward include."""
    allowed = allowed_layers()
    found = []
    for top in WALKED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                relpath = os.path.relpath(path, root)
                layer = layer_of(relpath)
                if layer is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, text in enumerate(source, 1):
                        match = INCLUDE.match(text)
                        if not match:
                            continue
                        target = resolve(root, path, match.group(1))
                        target_layer = layer_of(target) if target else None
                        if target_layer and target_layer not in allowed[layer]:
                            found.append((relpath.replace(os.sep, "/"), number, match.group(1), layer,
                                          target_layer))
    return found


def missing_readmes(root):
    """(layer, README path) of every layer whose README.md is not in the tree."""
    return [(layer.name, layer.readme) for layer in LAYERS if not os.path.isfile(os.path.join(root, layer.readme))]


def missing_test_folders(root):
    """(layer, folder, what) of every test or benchmark folder a layer names that is not in the tree."""
    missing = []
    for layer in LAYERS:
        for folder, what in ((layer.tests, "test"), (layer.bench, "benchmark")):
            if folder and not os.path.isdir(os.path.join(root, folder)):
                missing.append((layer.name, folder, what))
    return missing


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="the source root (default: the checkout this script is in)")
    parser.add_argument("--require-readmes", action="store_true",
                        help="also report each layer without its README.md")
    parser.add_argument("--require-tests", action="store_true",
                        help="also report each layer without its test folder or the benchmark folder it names")
    args = parser.parse_args(argv)
    found = violations(args.root)
    for relpath, number, header, layer, target_layer in found:
        print("%s:%d: includes %s, a header of %s, which %s may not use" % (relpath, number, header, target_layer,
                                                                          layer))
    missing = missing_readmes(args.root) if args.require_readmes else []
    for layer, path in missing:
        print("%s: the layer %s has no README.md there" % (path, layer))
    absent = missing_test_folders(args.root) if args.require_tests else []
    for layer, folder, what in absent:
        print("%s: the layer %s has no %s folder there" % (folder, layer, what))
    if found:
        print("check_layers: %d forbidden include(s)" % len(found))
    if found or missing or absent:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
