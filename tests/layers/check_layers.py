#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

    check_layers.py [--root SOURCE_ROOT] [--require-readmes] [--require-tests] [--require-map]
    check_layers.py [--root SOURCE_ROOT] --write-map

Walks engine/ and app/ under the source root, gives every file the layer of the
folder it sits in, resolves each quoted or angled include to a file of the tree (beside the
includer, under engine/, then under the root) and prints one line per include of a layer that is
not below the file's own, naming the file, the line and the header. Includes that resolve to no
file of the tree (system and generated headers) are not judged. With --require-readmes, a layer
without the README.md its row names is reported too; with --require-tests, a layer without its
test folder or the benchmark folder its row names; with --require-map, a module table in
ARCHITECTURE.md that is not the one LAYERS writes, with the lines that differ. --write-map writes
that table in place of the map's one and checks nothing. Exit status 1 when anything was found.

Inside the scripting layer the hand-written natives have layers of their own: the files at the
root of SCRIPT_NATIVES are the script runtime, and each folder below it holds the natives of one
bound module. The runtime includes no module folder's header, and a module folder no other
module folder's; both are reported as upward includes are.
"""

import argparse
import collections
import difflib
import os
import re
import sys

# The layers, lowest first, one row per library; `--write-map` writes them as the module table of
# ARCHITECTURE.md, column by column. Each row names
#   - the module's one name, which is also its test folder (tests/<name>/), its benchmark folder
#     (bench/<name>/, where it has benchmarks), its fixtures' folder and its script cases' prefix;
#   - the folder (or file-name prefix) of its code, relative to the source root, with its README.md;
#     a file belongs to the layer of its longest matching prefix;
#   - its libraries and its namespaces;
#   - the layers directly below it: a layer may include its own headers and those of every layer
#     below it, directly or through another;
#   - its test tiers (the main one first) and the test areas with programs of their own;
#   - its benchmarks (none: it has no benchmark folder);
#   - the script modules its script cases exercise (ALL_SCRIPT_MODULES: every one).
ALL_SCRIPT_MODULES = "all"


class Layer(collections.namedtuple("Layer", "name folder libraries namespaces below tiers areas benchmarks scripts")):
    __slots__ = ()

    @property
    def readme(self):
        return self.folder + "README.md"

    @property
    def tests(self):
        return "tests/%s/" % self.name

    @property
    def bench(self):
        """The benchmark folder, or None where the module has no benchmarks."""
        return "bench/%s/" % self.name if self.benchmarks else None


LAYERS = [
    Layer("foundation", "engine/foundation/", ["engine_foundation"], ["engine"], [], ["unit"], [],
          ["scheduler", "dispatcher"], ["cc"]),
    Layer("platform", "engine/platform/", ["engine_platform"], ["engine"], ["foundation"], ["unit", "gl"], ["images"],
          ["images", "plist"], ["cc"]),
    Layer("renderer", "engine/renderer/", ["engine_renderer"], ["engine"], ["platform"], ["gl"], ["textures"],
          ["renderer"], ["cc", "gl"]),
    Layer("scene", "engine/scene/", ["engine_scene"], ["engine"], ["renderer"], ["unit"],
          ["actions", "sprites", "draw", "labels", "transitions", "particles", "tilemaps", "physics", "menus"],
          ["actions", "sprites", "labels", "text", "particles", "grids", "tilemaps"], ["cc"]),
    Layer("audio", "engine/audio/", ["engine_audio"], ["engine", "engine::experimental"], ["platform"], ["audio"], [],
          ["audio"], ["cc", "jsb"]),
    Layer("network", "engine/network/", ["engine_network"], ["engine::network"], ["platform"], ["net"], [],
          ["network"], ["XMLHttpRequest", "WebSocket", "SocketIO"]),
    Layer("assets-manager", "engine/assets-manager/", ["engine_assets_manager"], ["engine::extension"], ["network"],
          ["net"], [], [], ["cc"]),
    Layer("3d", "engine/3d/", ["engine_3d"], ["engine"], ["scene"], ["unit", "gl"], ["scenery"],
          ["models3d", "cubes3d"], ["jsb"]),
    Layer("physics3d", "engine/physics3d/", ["engine_physics3d"], ["engine"], ["3d"], ["unit", "gl"], [],
          ["physics3d"], ["jsb"]),
    Layer("navmesh", "engine/navmesh/", ["engine_navmesh"], ["engine"], ["3d"], ["gl"], [], ["navmesh"], ["jsb"]),
    Layer("particles3d", "engine/particles3d/", ["engine_particles3d"], ["engine"], ["3d"], ["unit", "gl"], [],
          ["particles3d", "particle-scripts"], ["jsb"]),
    Layer("director", "engine/director/", ["engine_director"], ["engine"], ["scene"], ["unit", "gl"], [], ["director"],
          ["cc"]),
    Layer("widgets", "engine/widgets/", ["engine_widgets"], ["engine::ui"], ["scene", "audio"], ["gl", "net"], [],
          ["widgets", "richtext"], ["ccui"]),
    Layer("studio", "engine/studio/", ["engine_studio"], ["studio"], ["widgets", "audio", "3d", "particles3d"],
          ["unit", "audio"], ["armature", "timeline", "classnames"], ["ccs", "csloader", "timeline", "armature"],
          ["ccs"]),
    Layer("skeleton", "engine/skeleton/", ["engine_skeleton"], ["skeleton"], ["scene"], ["gl"], [], ["skeleton"],
          ["sp"]),
    Layer("gui", "engine/gui/", ["engine_gui"], ["engine::extension"], ["widgets"], ["gl"], [],
          ["controls", "extension"], ["cc"]),
    Layer("ccb", "engine/ccb/", ["engine_ccb"], ["builder"], ["gui", "widgets", "audio"], ["unit", "gl"], [], [],
          ["cc"]),
    Layer("scripting", "engine/scripting/", ["engine_scripting"], [],
          ["director", "widgets", "studio", "audio", "assets-manager", "gui", "ccb", "skeleton", "particles3d",
           "physics3d", "navmesh"],
          ["script", "soak"], ["native"], ["script", "bindings", "bindings3d", "cp", "gl", "soak"], ALL_SCRIPT_MODULES),
    Layer("app", "app/", ["engine_app", "engine-play"], ["engine"], ["scripting"], ["app"], [],
          ["startup", "starfall", "pictures"], []),
]

# The hand-written natives: the script runtime at the root, a folder per bound module below.
SCRIPT_NATIVES = "engine/scripting/js-bindings/manual/"
SCRIPT_RUNTIME = "the script runtime"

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
        if relpath.startswith(layer.folder) and len(layer.folder) > best_len:
            best, best_len = layer.name, len(layer.folder)
    return best


def script_part(relpath):
    """SCRIPT_RUNTIME, the script natives of a module folder, or None outside the hand-written natives."""
    relpath = relpath.replace(os.sep, "/")
    if not relpath.startswith(SCRIPT_NATIVES):
        return None
    rest = relpath[len(SCRIPT_NATIVES):]
    return "the script natives of %s/" % rest.split("/")[0] if "/" in rest else SCRIPT_RUNTIME


def script_part_allows(part, target_part):
    """Whether a file of one part of the hand-written natives may include a header of another."""
    return target_part is None or target_part in (part, SCRIPT_RUNTIME)


def resolve(root, includer, header):
    """The included file as a path relative to the root, or None when it is not in the tree."""
    for base in (os.path.dirname(includer), os.path.join(root, "engine"), root):
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def violations(root):
    """(file, line number, header, file's layer, header's layer) of every upward include (the parts of
    the hand-written natives in place of the layers where the include crosses them)."""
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
                            continue
                        part, target_part = script_part(relpath), script_part(target) if target else None
                        if part and not script_part_allows(part, target_part):
                            found.append((relpath.replace(os.sep, "/"), number, match.group(1), part,
                                          target_part))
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


MAP = "ARCHITECTURE.md"
MAP_HEADER = "| module | folder | library | namespace | sits on | tests: tiers, areas | benchmarks | scripts |"


def module_table():
    """The lines of the map's module table, written from LAYERS."""
    def names(words, quote):
        return ", ".join(("`%s`" if quote else "%s") % word for word in words) or "-"

    lines = [MAP_HEADER, "|---" * MAP_HEADER.count(" | ") + "|---|"]
    for layer in LAYERS:
        tests = names(layer.tiers, False) + ("; " + names(layer.areas, False) if layer.areas else "")
        scripts = layer.scripts if layer.scripts == ALL_SCRIPT_MODULES else names(layer.scripts, True)
        cells = ["[%s](%s)" % (layer.name, layer.readme), "`%s`" % layer.folder, names(layer.libraries, True),
                 names(layer.namespaces, True), names(layer.below, False), tests, names(layer.benchmarks, False),
                 scripts]
        lines.append("| " + " | ".join(cells) + " |")
    return lines


def map_table_span(lines):
    """(first, end) of the module table among the map's lines, or None when it has none."""
    if MAP_HEADER not in lines:
        return None
    first = end = lines.index(MAP_HEADER)
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    return first, end


def stale_map(root):
    """The report lines when the map's module table is missing or is not the one LAYERS writes."""
    path = os.path.join(root, MAP)
    if not os.path.isfile(path):
        return ["%s: the map is not there" % MAP]
    with open(path, encoding="utf-8") as source:
        lines = source.read().splitlines()
    span = map_table_span(lines)
    if span is None:
        return ["%s: the map has no module table (a line '%s')" % (MAP, MAP_HEADER)]
    written = lines[:span[0]] + module_table() + lines[span[1]:]
    if written == lines:
        return []
    report = ["%s:%d: the module table is not the one LAYERS writes; put the change in LAYERS "
              "(tests/layers/check_layers.py) and run tests/layers/check_layers.py --write-map" % (MAP, span[0] + 1)]
    report.extend(difflib.unified_diff(lines, written, MAP, "LAYERS", n=0, lineterm=""))
    return report


def write_map(root):
    """Writes the module table from LAYERS into the map in place; False when the map has none."""
    path = os.path.join(root, MAP)
    with open(path, encoding="utf-8") as source:
        text = source.read()
    lines = text.splitlines()
    span = map_table_span(lines)
    if span is None:
        return False
    lines[span[0]:span[1]] = module_table()
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + ("\n" if text.endswith("\n") else ""))
    return True


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="the source root (default: the checkout this script is in)")
    parser.add_argument("--require-readmes", action="store_true",
                        help="also report each layer without its README.md")
    parser.add_argument("--require-tests", action="store_true",
                        help="also report each layer without its test folder or the benchmark folder it names")
    parser.add_argument("--require-map", action="store_true",
                        help="also report a module table in %s that is not the one LAYERS writes" % MAP)
    parser.add_argument("--write-map", action="store_true",
                        help="write the module table of %s from LAYERS, and check nothing" % MAP)
    args = parser.parse_args(argv)
    if args.write_map:
        if os.path.isfile(os.path.join(args.root, MAP)) and write_map(args.root):
            return 0
        print("%s: no module table to write (a line '%s')" % (MAP, MAP_HEADER))
        return 1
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
    stale = stale_map(args.root) if args.require_map else []
    for line in stale:
        print(line)
    if found:
        print("check_layers: %d forbidden include(s)" % len(found))
    if found or missing or absent or stale:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
