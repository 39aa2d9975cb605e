#!/usr/bin/env python3
"""Writes panel.png beside this script: the menu's nine-slice panel, 48 x 48, an 8-pixel opaque
border around an opaque centre (the game stretches it with 8-pixel cap insets, so the border keeps
its width at any size). ImageMagick's `convert` draws it. Run from anywhere."""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 48
BORDER = 8
BORDER_COLOUR = "#f0e6c8"
FILL_COLOUR = "#2e3a66"


def main():
    inner = SIZE - 2 * BORDER
    subprocess.run(["convert", "-size", "%dx%d" % (SIZE, SIZE), "xc:" + BORDER_COLOUR,
                    "(", "-size", "%dx%d" % (inner, inner), "xc:" + FILL_COLOUR, ")",
                    "-geometry", "+%d+%d" % (BORDER, BORDER), "-composite",
                    "-strip", "PNG32:" + os.path.join(HERE, "panel.png")], check=True)


if __name__ == "__main__":
    main()
