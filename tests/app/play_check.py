#!/usr/bin/env python3
"""Runs engine-play on the sample game for a number of frames, as a player would drive it, and
checks its screenshot and its log.

    play_check.py --program PATH --game DIR --mode headless|xvfb --scenario NAME --rock-rest PATH
                  --out FILE.png

Scenarios:
  menu       the menu as it first shows: its sky, the grass and earth of the tile map, the button,
             and the nine-slice panel behind the best score, whose border keeps its width
  touch      a tap on the menu's button starts a game: the play field's sky shows
  key        the return key starts a game the same way
  fade       a few frames after the tap the menu's fade to the play field is under way: the
             sky, at the top left and at the right, is darker than either scene's sky (the frames
             of a transition count like any other)
  lifecycle  the application goes to the background and comes back: the game hears
             "game_on_hide" and "game_on_show" in that order and frames go on afterwards
  restart    the best score survives a restart: three runs over one writable folder. The first
             shows the menu with no best score yet; the second plays a game (the basket waits
             where the seeded pieces bring stars) and leaves it, and the menu comes back; the
             third starts afresh. The stored pair must be in the local
             storage database, and the third run's menu must show the best score exactly as the
             second run's last frame does and unlike the first run's.
  nomain     a copy of the game folder without main.js: one line names the missing script and
             the frames go on
  vmrestart  a copy of the game whose first menu calls __restartVM(): the same game runs again
             from its boot script, the menu shows again and the frames asked for are drawn
  stale      temporary files that atomic writes of an earlier run left in the game's writable
             folder (and a folder below it) are removed at start with one line; files of other
             names, and the temporary file of a process still running, stay
  star       the star on the menu, a 3D model, turns behind it a degree a frame, drawn in front of
             the sky: at its quarter turn (frame 90) its lighter walls show where at its half
             turn (frame 180) its face does, which also covers its centre; the menu's pixels are
             as ever in both runs
  options    the O key opens the options screen: its widgets show, the volume slider's knob at
             the 80% a new player starts with
  slider     a tap on the slider's track moves the knob there: at a quarter of the track the knob
             shows and the track past it is empty, and the game logs the new volume
  rocks      with the basket left at the centre, the first rock bounces off it (a heart goes) and
             tumbles along the ground to rest where the physics library itself puts it (rock_rest
             steps the library with the game's numbers); the cheering figure idles meanwhile
  cheer      the basket waits under the seventh piece, a star: a few frames after the catch the
             figure beside the field holds its pompom up, where its skeleton file puts it
  gameover   the basket goes under three rocks in turn and the game ends: the panel from the
             editor's scene file has grown to its full size by its timeline
Every run must end cleanly, log no script error and show the game's own log lines. In xvfb mode
the program runs in a real X window under xvfb-run; the test is skipped (exit 77) when xvfb-run
is not installed. Python standard library only.
"""

import argparse
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib

from play_env import play_environment

SKIP = 77
EXPECTED_SIZE = (800, 600)
# The safety net of one run: engine-play ends by itself once its frames are drawn, far sooner
# even on a loaded machine; only a run that never ends meets it.
RUN_SAFETY_NET_SECONDS = 300

MENU_SKY = (0x1B, 0x24, 0x40)
PLAY_SKY = (0x12, 0x38, 0x4A)
GRASS = (0x6F, 0xD0, 0x5A)
EARTH = (0x7A, 0x4A, 0x26)
BUTTON = (0xF0, 0x8C, 0x1E)
# The menu's panel (res/images/make_panel.py): 48 x 48 with an 8-pixel border, stretched to
# 420 x 110 around (400, 420) from the top left, so x 190-610 and y 365-475.
PANEL_BORDER = (0xF0, 0xE6, 0xC8)
PANEL_FILL = (0x2E, 0x3A, 0x66)

# Pixels (x, y from the top left) whose colours the scene fixes, with what they show.
MENU_PIXELS = [((4, 4), MENU_SKY, "sky, top left"), ((796, 4), MENU_SKY, "sky, top right"),
               ((60, 380), MENU_SKY, "sky, left"), ((100, 507), GRASS, "grass along the ground's top"),
               ((14, 588), EARTH, "earth under the grass"), ((300, 300), BUTTON, "the play button"),
               ((193, 420), PANEL_BORDER, "the panel's left border, 8 pixels wide"),
               ((240, 420), PANEL_FILL, "the panel's stretched centre"),
               ((400, 368), PANEL_BORDER, "the panel's top border, stretched along it"),
               ((186, 420), MENU_SKY, "sky left of the panel")]
# Falling pieces and the basket never reach the field's outer four pixels.
PLAY_PIXELS = [((4, 4), PLAY_SKY, "play sky, top left"), ((4, 300), PLAY_SKY, "play sky, left"),
               ((796, 300), PLAY_SKY, "play sky, right"), ((2, 507), GRASS, "grass along the ground's top"),
               ((2, 588), EARTH, "earth under the grass")]

# Sky pixels that the fade between the menu and the play field darkens, and how bright (the sum
# of the channels) they may be then: below the darker sky's. At 60 frames a second frame 38 is four
# frames into the fade, which has taken the sky 22% darker by then, so a fade that starts a frame
# late on a busy machine is still well inside the bound; longer frames take it further, to black
# and back, and a bound 5% below the darker sky holds for all but the fade's first and last few
# hundredths of a second.
FADE_PIXELS = [((4, 4), "sky, top left"), ((796, 300), "sky, right")]
FADED_BRIGHTNESS = 0.95 * min(sum(MENU_SKY), sum(PLAY_SKY))

# The options screen (src/options.js): the slider's track runs from x 360 to 600 at y 160 from
# the top, its knob at the volume's percent along it.
KNOB = (0x40, 0xC8, 0xF0)
TRACK = (0x30, 0x38, 0x5A)
SLIDER_Y = 160


def knob_x(percent):
    return 360 + 240 * percent // 100


OPTIONS_PIXELS = [((4, 4), MENU_SKY, "sky, top left"), ((knob_x(80), SLIDER_Y), KNOB, "the knob at 80%"),
                  ((knob_x(40), SLIDER_Y - 3), (0xFF, 0xD8, 0x3A), "the track filled up to the knob")]
SLIDER_PIXELS = [((knob_x(25), SLIDER_Y), KNOB, "the knob where the track was tapped, 25%"),
                 ((knob_x(80), SLIDER_Y), TRACK, "the track past the knob, empty")]

# The play field's rocks (src/physics.js) and hearts. The first rock falls as the second piece at
# x 409 with a spin of -2.5 radians a second, rests within 253 steps of its drop (rock_rest says)
# and stays 5 seconds after its first touch; at one step a frame it drops 138 steps into the game.
ROCK = (0x7C, 0x7F, 0x88)
FIRST_ROCK = ("409", "-2.5")
HEART = (0xE8, 0x30, 0x4A)
HEART_PIXELS = [((770, 30), HEART, "the first heart, kept"), ((706, 30), PLAY_SKY, "the third heart, lost")]
# The cheering figure stands at x 36 on the ground; raised, its right pompom is centred 19 points
# right of it and 64 to 69 up from the ground's top (it hops), so near (55, 438) from the top.
POMPOM = (0xFF, 0x4F, 0xA0)
POMPOM_PIXEL = (55, 438)
# The game-over panel: 400 x 200 around (400, 280) from the top, its border 6 points wide.
GAME_OVER_FILL = (0x5A, 0x2E, 0x8C)
GAME_OVER_PIXELS = [((215, 280), GAME_OVER_FILL, "the panel's fill near its left border, at full size"),
                    ((585, 240), GAME_OVER_FILL, "the panel's fill near its right border"),
                    ((194, 280), PLAY_SKY, "sky left of the panel")]

# The menu's star (src/menu.js): a model centred at (110, 180) from the top, 70 points from its
# centre to a tip, turning about its upright axis a degree a frame from facing the viewer; the
# camera looks from the field's centre, so the star's right-hand walls show beside its face. Its
# faces are the 2D star's yellow, and each arm's walls are a lighter and a darker gold
# (tools/make-sample-assets). At its half turn its face covers its centre and its left arm
# (around (70, 160)); at its quarter turn that arm's place shows the lighter walls instead.
STAR_FACE = (0xFF, 0xD8, 0x3A)
STAR_LIGHTER_WALL = (0xE8, 0xA8, 0x20)
STAR_CENTRE = (110, 180)
STAR_ARM = (70, 160)
STAR_PIXELS = {
    "quarter turn": [(STAR_ARM, STAR_LIGHTER_WALL, "the star's lighter walls, turned a quarter")],
    "half turn": [(STAR_CENTRE, STAR_FACE, "the star's centre, its face"),
                  (STAR_ARM, STAR_FACE, "the star's left arm, its face")],
}

# The menu's "Best: N" line (x from, x to, y from, y to): nothing else is drawn there.
BEST_LABEL_BOX = (250, 550, 382, 418)
BEST_SCORE_KEY = "starfall.best"
GAME_OVER = re.compile(r"starfall: game over, score (\d+) \(best\)")

SCENARIOS = {
    "menu": {"args": ["--frames", "90"], "pixels": MENU_PIXELS, "log": ["starfall: menu scene"]},
    "touch": {"args": ["--frames", "160", "--touch", "400,300@30"], "pixels": PLAY_PIXELS,
              "log": ["starfall: menu scene", "engine-play: touch down at 400,300", "starfall: play scene"]},
    "key": {"args": ["--frames", "160", "--key", "enter@30"], "pixels": PLAY_PIXELS,
            "log": ["starfall: menu scene", "engine-play: key 13", "starfall: play scene"]},
    # The tap ends two frames after it starts and the fade takes 0.6 seconds of the director's
    # clock, darkening the sky from its first frame: frame 38 is a few frames into it at 60 frames
    # a second (the fastest the game draws), and still inside it at any rate above 10. On a machine
    # slower than that the whole fade can pass before frame 38, so a sky not darkened there is
    # looked for again at frames nearer the tap; a fade that never plays is dark at none of them.
    "fade": {"args": ["--frames", "38", "--touch", "400,300@30"], "pixels": [], "dimmed": FADE_PIXELS,
             "nearer_frames": ["35", "33"],
             "log": ["starfall: menu scene", "engine-play: touch down at 400,300", "starfall: play scene"]},
    "lifecycle": {"args": ["--frames", "90", "--background-at", "30"], "pixels": MENU_PIXELS,
                  "log": ["starfall: menu scene", "engine-play: entering the background", "starfall: game_on_hide",
                          "engine-play: returning to the foreground", "starfall: game_on_show"]},
    # The play field advances one step a frame, so its frames are its clock. The taps on the
    # play field move the basket to x 447, under the stars that fall as the 7th and 9th pieces
    # (caught at frames 556 and 652, while two rocks bounce off the basket); the player then
    # leaves with escape, which keeps the score as a game over would. Taps during the menu's
    # fade are not heard, so they go on for a while; the score is read from the storage rather
    # than fixed here.
    "restart": {"runs": [
        {"args": ["--frames", "90"], "pixels": MENU_PIXELS, "log": ["starfall: menu scene"]},
        {"args": ["--frames", "1000", "--touch", "400,300@30"] +
                 [arg for frame in range(80, 400, 20) for arg in ("--touch", "447,300@%d" % frame)] +
                 ["--key", "escape@840"],
         "pixels": MENU_PIXELS,
         "log": ["starfall: menu scene", "starfall: play scene", "engine-play: key 27", "starfall: menu scene"]},
        {"args": ["--frames", "90"], "pixels": MENU_PIXELS, "log": ["starfall: menu scene"]},
    ]},
    "star": {"runs": [
        {"args": ["--frames", "90"], "pixels": MENU_PIXELS + STAR_PIXELS["quarter turn"],
         "log": ["starfall: menu scene"]},
        {"args": ["--frames", "180"], "pixels": MENU_PIXELS + STAR_PIXELS["half turn"],
         "log": ["starfall: menu scene"]},
    ]},
    "options": {"args": ["--frames", "90", "--key", "o@30"], "pixels": OPTIONS_PIXELS,
                "log": ["starfall: menu scene", "engine-play: key 79", "starfall: options scene"]},
    # The slider truncates the tapped place to a whole percent, and a touch reaches the track
    # through the camera's float arithmetic: the tap goes a point past the quarter.
    "slider": {"args": ["--frames", "120", "--key", "o@30", "--touch", "%d,%d@90" % (knob_x(25) + 1, SLIDER_Y)],
               "pixels": SLIDER_PIXELS,
               "log": ["starfall: options scene", "engine-play: touch down", "starfall: music volume 25"]},
    # Play starts about frame 32; the screenshot is about 440 steps in, once the rock rests.
    "rocks": {"args": ["--frames", "472", "--touch", "400,300@30"], "rest": FIRST_ROCK,
              "pixels": PLAY_PIXELS + HEART_PIXELS + [(POMPOM_PIXEL, PLAY_SKY, "the figure's pompom down")],
              "log": ["starfall: play scene"]},
    # The seventh piece, a star at x 441, is caught at frame 556 (step 524).
    "cheer": {"args": ["--frames", "564", "--touch", "400,300@30"] +
                       [arg for frame in range(80, 400, 20) for arg in ("--touch", "447,300@%d" % frame)],
              "pixels": PLAY_PIXELS + [(POMPOM_PIXEL, POMPOM, "the figure's pompom raised")],
              "log": ["starfall: play scene", "starfall: caught a star, score 1"]},
    "gameover": {"args": ["--frames", "700", "--touch", "400,300@30", "--touch", "409,300@100",
                          "--touch", "466,300@260", "--touch", "98,300@420"],
                 "pixels": GAME_OVER_PIXELS, "log": ["starfall: play scene", "starfall: game over"]},
    "nomain": {"args": ["--frames", "20"], "pixels": [], "without": "main.js",
               "log": ["AppDelegate: main.js: not found in the game folder or the search paths"],
               "once": ["main.js"]},
    "vmrestart": {"args": ["--frames", "150"], "pixels": MENU_PIXELS, "restarting": True,
                  "log": ["starfall: menu scene", "check: restarting the scripts", "starfall: menu scene"],
                  "once": ["check: restarting the scripts"]},
    "stale": {"args": ["--frames", "90"], "pixels": MENU_PIXELS, "log": ["removed 2 unfinished temporary files",
                                                                        "starfall: menu scene"],
              "once": ["unfinished temporary"]},
}

# Put into a copy of the game's main.js before it starts on the menu: the first menu restarts the
# scripts a few frames after it shows (the local storage, in the writable folder, outlives the
# restart).
RESTART_ONCE = """
(function () {
    var createMenuScene = starfall.createMenuScene;
    starfall.createMenuScene = function () {
        var scene = createMenuScene.apply(this, arguments);
        if (!sys.localStorage.getItem("check.restarted")) {
            sys.localStorage.setItem("check.restarted", "1");
            scene.scheduleOnce(function () {
                cc.log("check: restarting the scripts");
                __restartVM();
            }, 0.3);
        }
        return scene;
    };
})();
"""

# What the script runtime writes when a script fails: "file.js:line:message" reports, the
# natives' logged failures, and scripts that did not load or run.
SCRIPT_ERRORS = re.compile(r"\.js:\d+:|jsb: ERROR|Error running script|Evaluating .* failed")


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


def check_log(output, expected):
    """Returns a failure text, or None: the expected lines in order, and no script error."""
    for line in output.splitlines():
        if SCRIPT_ERRORS.search(line):
            return "script error in the log: %s" % line
    position = 0
    for text in expected:
        found = output.find(text, position)
        if found < 0:
            return "the log lacks %r (in this order: %s)" % (text, expected)
        position = found + len(text)
    return None


def check_pixels(rows, pixels):
    """Returns a failure text, or None."""
    for (x, y), expected, what in pixels:
        got = rows[y][x]
        if any(abs(a - b) > 6 for a, b in zip(got, expected)):
            return "pixel (%d, %d), %s, is %02x%02x%02x, expected %02x%02x%02x" % ((x, y, what) + got + expected)
    return None


def check_dimmed(rows, pixels):
    """Returns a failure text, or None."""
    for (x, y), what in pixels:
        got = rows[y][x]
        if sum(got) >= FADED_BRIGHTNESS:
            return "pixel (%d, %d), %s, is %02x%02x%02x, not darkened by the fade" % ((x, y, what) + got)
    return None


def box(rows, area):
    x0, x1, y0, y1 = area
    return [row[x0:x1] for row in rows[y0:y1]]


def boxes_alike(first, second):
    return all(abs(a - b) <= 6 for row_a, row_b in zip(first, second) for pa, pb in zip(row_a, row_b)
               for a, b in zip(pa, pb))


def play(args, run, data_home, out):
    """Runs engine-play once; returns (failure text or None, log, screenshot rows)."""
    play = [args.program, args.game, "--screenshot", out] + run["args"]
    # The game's best score goes to the scenario's scratch folder.
    env = play_environment(data_home)
    if args.mode == "headless":
        command = play[:1] + ["--headless"] + play[1:]
        driver = "offscreen"
    else:
        command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "env", "SDL_VIDEO_X11_FORCE_EGL=1"] + play
        env.pop("DISPLAY", None)
        driver = "x11"

    if os.path.exists(out):
        os.remove(out)
    try:
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=RUN_SAFETY_NET_SECONDS)
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"").decode("utf-8", "replace")
        sys.stdout.write(output)
        return ("awaited the end of engine-play's run (%s) for %d s; it still ran" %
                (" ".join(run["args"][:2]), RUN_SAFETY_NET_SECONDS), output, None)
    output = result.stdout.decode("utf-8", "replace")
    sys.stdout.write(output)
    if result.returncode != 0:
        return "engine-play exited with %d" % result.returncode, output, None
    if ("engine-play: %s video" % driver) not in output:
        return "engine-play did not run on the %s video driver" % driver, output, None
    failure = check_log(output, run["log"])
    if failure:
        return failure, output, None
    for text in run.get("once", []):
        if output.count(text) != 1:
            return "%r is in the log %d times, not once" % (text, output.count(text)), output, None

    width, height, rows = read_png(out)
    if (width, height) != EXPECTED_SIZE:
        return "screenshot is %dx%d, not %dx%d" % ((width, height) + EXPECTED_SIZE), output, None
    pixels = run["pixels"]
    if "rest" in run:
        pixels = pixels + rock_pixels(args, run["rest"])
    failure = check_pixels(rows, pixels) or check_dimmed(rows, run.get("dimmed", []))
    return failure, output, rows


def rock_pixels(args, drop):
    """The pixels of a rock resting where the physics library puts it: its centre, and the sky a
    little beyond its reach on either side (it reaches 17 points from its centre)."""
    result = subprocess.run([args.rock_rest] + list(drop), stdout=subprocess.PIPE, check=True)
    rest = [line.split() for line in result.stdout.decode().splitlines() if line.startswith("rest ")][0]
    x, y = float(rest[1]), float(rest[2])
    print("the rock dropped at x %s rests at %.1f, %.1f after %s steps" % (drop[0], x, y, rest[4]))
    top = EXPECTED_SIZE[1] - int(round(y))
    return [((int(round(x)), top), ROCK, "the rock, resting"), ((int(round(x)) - 24, top), PLAY_SKY, "left of the rock"),
            ((int(round(x)) + 24, top), PLAY_SKY, "right of the rock")]


def game_data(args, data_home):
    """The game's writable folder: each game keeps its data in a folder of its own, named after
    the game's folder, in the program's."""
    return os.path.join(data_home, os.path.basename(args.program), os.path.basename(os.path.realpath(args.game)))


def check_restart(args, data_home, logs, shots):
    """The restart scenario's own checks over its three runs; a failure text, or None."""
    database = os.path.join(game_data(args, data_home), "jsb.sqlite")
    if not os.path.exists(database):
        return "no local storage database at %s" % database
    connection = sqlite3.connect("file:%s?mode=ro" % database, uri=True)
    try:
        stored = connection.execute("SELECT value FROM data WHERE key = ?", (BEST_SCORE_KEY,)).fetchall()
    finally:
        connection.close()
    if len(stored) != 1 or not stored[0][0].isdigit() or int(stored[0][0]) < 1:
        return "the local storage holds %r for %r, not a best score" % (stored, BEST_SCORE_KEY)
    best = stored[0][0]
    # A game that ended by itself names its score; it must be the one kept.
    ended = GAME_OVER.findall(logs[1])
    if ended and ended != [best]:
        return "the game ended with the best score %s but the local storage holds %s" % (ended, best)
    fresh, after_game, restarted = (box(rows, BEST_LABEL_BOX) for rows in shots)
    if not boxes_alike(restarted, after_game):
        return "after the restart the menu's best score differs from the one shown after the game"
    if boxes_alike(restarted, fresh):
        return "after the restart the menu shows the best score of a game never played"
    print("best score %s kept in %s and shown after the restart" % (best, database))
    return None


def check_launch_analytics(args, data_home):
    """The root view controller of the launch started the game-analytics session."""
    path = os.path.join(game_data(args, data_home), "analytics.jsonl")
    if not os.path.exists(path):
        return "the launch wrote no analytics record to %s" % path
    with open(path, encoding="utf-8") as records:
        if '"sessionStart"' not in records.read():
            return "the launch did not start the game-analytics session"
    return None


def dead_pid():
    """The id of a process that has ended."""
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


def stale_files(args, data_home):
    """Places the leftovers of an earlier run; returns (names that must go, names that must stay)."""
    folder = game_data(args, data_home)
    os.makedirs(os.path.join(folder, "saves"), exist_ok=True)
    gone = ["jsb.sqlite.tmp%d-0" % dead_pid(), os.path.join("saves", "slot.plist.tmp%d-12" % dead_pid())]
    stay = ["notes.tmp", "slot.tmp%d-x" % dead_pid(), "slot.plist.tmp%d-1" % os.getpid(), "readme.txt"]
    for name in gone + stay:
        with open(os.path.join(folder, name), "w") as f:
            f.write("partial")
    return gone, stay


def check_stale(args, data_home, gone, stay):
    folder = game_data(args, data_home)
    for name in gone:
        if os.path.exists(os.path.join(folder, name)):
            return "the stale temporary file %s was not removed" % name
    for name in stay:
        if not os.path.exists(os.path.join(folder, name)):
            return "%s was removed, but it is no stale temporary file" % name
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--mode", choices=("headless", "xvfb"), required=True)
    parser.add_argument("--scenario", choices=sorted(SCENARIOS), required=True)
    parser.add_argument("--rock-rest", required=True, help="the rock_rest program")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    scenario = SCENARIOS[args.scenario]
    runs = scenario.get("runs", [scenario])
    if args.mode == "xvfb" and shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed: skipped")
        return SKIP

    # One writable folder for every run of the scenario, as one player's machine would keep it.
    data_home = tempfile.mkdtemp(prefix="play-check-")
    try:
        if "without" in scenario:
            # A copy of the game lacking one file; named as the game is, so its data folder is too.
            copy = os.path.join(data_home, "games", os.path.basename(os.path.realpath(args.game)))
            shutil.copytree(args.game, copy, symlinks=True)
            os.remove(os.path.join(copy, scenario["without"]))
            args.game = copy
        if args.scenario == "stale":
            gone, stay = stale_files(args, data_home)
        if scenario.get("restarting"):
            copy = os.path.join(data_home, "games", os.path.basename(os.path.realpath(args.game)))
            shutil.copytree(args.game, copy, symlinks=True)
            with open(os.path.join(copy, "main.js"), encoding="utf-8") as f:
                entry = f.read()
            with open(os.path.join(copy, "main.js"), "w", encoding="utf-8") as f:
                f.write(entry.replace("\n(function () {", RESTART_ONCE + "\n(function () {", 1))
            args.game = copy
        logs, shots = [], []
        for index, run in enumerate(runs):
            # The last run's screenshot is the one named; earlier ones sit beside it.
            out = args.out if index == len(runs) - 1 else "%s.run%d.png" % (os.path.splitext(args.out)[0], index + 1)
            failure, output, rows = play(args, run, data_home, out)
            # A run whose args begin with "--frames N" may look again at frames nearer its start.
            for frames in run.get("nearer_frames", []):
                if not failure:
                    break
                print("run again, to frame %s: %s" % (frames, failure))
                again, output, rows = play(args, dict(run, args=["--frames", frames] + run["args"][2:]), data_home,
                                           out)
                failure = again and "%s; to frame %s: %s" % (failure, frames, again)
            if failure:
                print("FAIL: %s%s" % ("run %d: " % (index + 1) if len(runs) > 1 else "", failure))
                return 1
            logs.append(output)
            shots.append(rows)
        if args.scenario == "restart":
            failure = check_restart(args, data_home, logs, shots)
            if failure:
                print("FAIL: " + failure)
                return 1
        if args.scenario == "stale":
            failure = check_stale(args, data_home, gone, stay)
            if failure:
                print("FAIL: " + failure)
                return 1
        failure = check_launch_analytics(args, data_home)
        if failure:
            print("FAIL: " + failure)
            return 1
    finally:
        shutil.rmtree(data_home, ignore_errors=True)
    print("OK: %s (%s): %d runs, the pixels and the log as expected" % (args.scenario, args.mode, len(runs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
