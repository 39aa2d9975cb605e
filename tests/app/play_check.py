#!/usr/bin/env python3
"""Runs engine-play for a number of frames with a screenshot and checks the picture.

    play_check.py --program PATH --mode headless|xvfb --out FILE.png --color RRGGBB [--frames N]

The screenshot must be the program's surface (800 x 600) filled with the native scene's
background colour. In xvfb mode the program runs in a real X window under xvfb-run; the test is
skipped (exit 77) when xvfb-run is not installed. Python standard library only.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import zlib

SKIP = 77
EXPECTED_SIZE = (800, 600)


def read_png(path):
    """Returns (width, height, rows) with rows as lists of (r, g, b) tuples, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    width = height = None
    color_type = bit_depth = None
    idat = b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("truncated chunk")
        if struct.unpack(">I", crc)[0] != zlib.crc32(kind + body) & 0xFFFFFFFF:
            raise ValueError("bad CRC in %r" % kind)
        if kind == b"IHDR":
            width, height, bit_depth, color_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if bit_depth != 8 or color_type not in (2, 6) or interlace != 0:
                raise ValueError("unsupported PNG layout")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if width is None:
        raise ValueError("no IHDR")
    channels = 3 if color_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise ValueError("image data of the wrong size")
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + predictor) & 0xFF
            elif kind != 0:
                raise ValueError("bad filter type %d" % kind)
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--mode", choices=("headless", "xvfb"), required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--color", required=True, help="expected RRGGBB")
    parser.add_argument("--frames", type=int, default=120)
    args = parser.parse_args()

    expected = tuple(int(args.color[i:i + 2], 16) for i in (0, 2, 4))
    play = [args.program, "--frames", str(args.frames), "--screenshot", args.out]
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    # Only read by sanitizer builds: system-library leaks that are not the engine's.
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, ["suppressions=" + suppressions, env.get("LSAN_OPTIONS")]))
    if args.mode == "headless":
        command = play[:1] + ["--headless"] + play[1:]
        driver = "offscreen"
    else:
        if shutil.which("xvfb-run") is None:
            print("xvfb-run is not installed: skipped")
            return SKIP
        command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "env", "SDL_VIDEO_X11_FORCE_EGL=1"] + play
        env.pop("DISPLAY", None)
        driver = "x11"

    if os.path.exists(args.out):
        os.remove(args.out)
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=100)
    output = result.stdout.decode("utf-8", "replace")
    sys.stdout.write(output)
    if result.returncode != 0:
        print("FAIL: engine-play exited with %d" % result.returncode)
        return 1
    if ("engine-play: %s video" % driver) not in output:
        print("FAIL: engine-play did not run on the %s video driver" % driver)
        return 1

    width, height, rows = read_png(args.out)
    if (width, height) != EXPECTED_SIZE:
        print("FAIL: screenshot is %dx%d, not %dx%d" % ((width, height) + EXPECTED_SIZE))
        return 1
    # Corners, edges and centre: the whole surface is the background.
    points = [(0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1), (width // 2, height // 2),
              (width // 4, height // 3), (width - 2, height // 2)]
    for x, y in points:
        got = rows[y][x]
        if any(abs(a - b) > 1 for a, b in zip(got, expected)):
            print("FAIL: pixel (%d, %d) is %02x%02x%02x, expected %s" % ((x, y) + got + (args.color,)))
            return 1
    print("OK: %dx%d screenshot filled with %s" % (width, height, args.color))
    return 0


if __name__ == "__main__":
    sys.exit(main())
