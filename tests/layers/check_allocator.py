#!/usr/bin/env python3
"""The allocator's settings have one owner: the program's start-up.

Walks engine/ and app/ under the source root and reports every call that changes a setting of the
allocator (mallopt) outside the program's one place for them, app/Allocator.cpp: a library that
set one would set it for the whole process, over the program's and over another library's.
Exits 1 when it finds one.
"""

import argparse
import os
import re
import sys

OWNER = "app/Allocator.cpp"
WALKED = ("engine", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
# A call, not a mention: the name followed by its opening parenthesis, outside line comments.
SETTING = re.compile(r"\bmallopt\s*\(")


def settings_outside_owner(root):
    """(path, line number, line) of every allocator setting outside the owner."""
    found = []
    for top in WALKED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                relpath = os.path.relpath(full, root).replace(os.sep, "/")
                if relpath == OWNER:
                    continue
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        code = line.split("//", 1)[0]
                        if SETTING.search(code):
                            found.append((relpath, number, line.strip()))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    args = parser.parse_args(argv)
    found = settings_outside_owner(args.root)
    for relpath, number, line in found:
        print("%s:%d: sets an allocator setting, which only %s does: %s" % (relpath, number, OWNER, line))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
