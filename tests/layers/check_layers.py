#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

    check_layers.py [--root SOURCE_ROOT]

Walks engine/, extensions/ and app/ under the source root, gives every file the layer of the
folder it sits in, resolves each quoted or angled include to a file of the tree (beside the
includer, under engine/, then under the root) and prints one line per include of a layer that is
not below the file's own, naming the file, the line and the header. Includes that resolve to no
file of the tree (system and generated headers) are not judged. With --require-readmes, a layer
without the README.md its row names is reported too. Exit status 1 when anything was found.
"""

import argparse
import os
import re
import sys

# The layers, lowest first: each names the folders (or file-name prefixes) that belong to it,
# relative to the source root, and the layers directly below it. A layer may include its own
# headers and those of every layer below it, directly or through another. A file belongs to the
# layer of its longest matching prefix.
LAYERS = [
    ("foundation", ["engine/foundation/"], []),
    ("platform", ["engine/platform/"], ["foundation"]),
    ("renderer", ["engine/renderer/"], ["platform"]),
    ("scene", ["engine/scene/"], ["renderer"]),
    ("audio", ["engine/audio/"], ["platform"]),
    ("network", ["engine/network/"], ["platform"]),
    ("extensions", ["extensions/"], ["network"]),
    ("3d", ["engine/3d/"], ["scene"]),
    ("particles3d", ["extensions/particles3d/"], ["3d"]),
    ("director", ["engine/director/"], ["scene"]),
    ("widgets", ["engine/widgets/"], ["scene", "audio"]),
    ("studio", ["engine/editor-support/studio/"], ["widgets", "audio", "3d", "particles3d"]),
    ("skeleton", ["engine/editor-support/skeleton/"], ["scene"]),
    ("extensions-gui", ["extensions/GUI/"], ["widgets"]),
    ("ccb", ["engine/editor-support/ccb/"], ["extensions-gui", "widgets", "audio"]),
    ("scripting", ["engine/scripting/"], ["director", "widgets", "studio", "audio", "extensions", "extensions-gui",
                                          "ccb", "skeleton", "particles3d"]),
    ("app", ["app/"], ["scripting"]),
]

# Where each layer keeps its own rules, beside its code.
READMES = {
    "foundation": "engine/foundation/README.md",
    "platform": "engine/platform/README.md",
    "renderer": "engine/renderer/README.md",
    "scene": "engine/scene/README.md",
    "audio": "engine/audio/README.md",
    "network": "engine/network/README.md",
    "extensions": "extensions/assets-manager/README.md",
    "3d": "engine/3d/README.md",
    "particles3d": "extensions/particles3d/README.md",
    "director": "engine/director/README.md",
    "widgets": "engine/widgets/README.md",
    "studio": "engine/editor-support/studio/README.md",
    "skeleton": "engine/editor-support/skeleton/README.md",
    "extensions-gui": "extensions/GUI/README.md",
    "ccb": "engine/editor-support/ccb/README.md",
    "scripting": "engine/scripting/README.md",
    "app": "app/README.md",
}

WALKED = ("engine", "extensions", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def allowed_layers():
    """Every layer with the set of layers its files may include."""
    below = {name: set(lower) for name, _, lower in LAYERS}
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
    for name, prefixes, _ in LAYERS:
        for prefix in prefixes:
            if relpath.startswith(prefix) and len(prefix) > best_len:
                best, best_len = name, len(prefix)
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
    return [(name, READMES[name]) for name, _, _ in LAYERS
            if not os.path.isfile(os.path.join(root, READMES[name]))]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="the source root (default: the checkout this script is in)")
    parser.add_argument("--require-readmes", action="store_true",
                        help="also report each layer without its README.md")
    args = parser.parse_args(argv)
    found = violations(args.root)
    for relpath, number, header, layer, target_layer in found:
        print("%s:%d: includes %s, a header of %s, which %s may not use" % (relpath, number, header, target_layer,
                                                                          layer))
    missing = missing_readmes(args.root) if args.require_readmes else []
    for layer, path in missing:
        print("%s: the layer %s has no README.md there" % (path, layer))
    if found:
        print("check_layers: %d forbidden include(s)" % len(found))
    if found or missing:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
