#!/usr/bin/env python3
"""Runs engine-play headless with each of its options, as a user types them, on a small game that
logs what it hears (each update, key and touch, and the application going to the background and
back, with the director's frame count), and checks each option against what it must do.

    options_check.py --program PATH

The table OPTIONS holds the cases: options that must be refused (status 2, a line naming the
option, no game started) and runs whose game log must show the option's effect. Events come from
the program's own display link, between frames, so an event seen in frame F happened once F frames
were drawn; the link and the director's frames are not in lock step, so an event may come a frame
after the one it was asked for, never before. Python standard library only.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

from play_env import play_environment

# A safety net only: every run ends by itself after its frames.
RUN_SAFETY_NET_SECONDS = 120
SCREEN_HEIGHT = 600

PROBE = r"""
function frame() { return cc.director.getTotalFrames(); }
var scene = new cc.Scene();
var layer = new cc.Layer();
scene.addChild(layer);
cc.eventManager.addListener({
    event: cc.EventListener.KEYBOARD,
    onKeyPressed: function (code) { cc.log("probe: frame " + frame() + " key down " + code); },
    onKeyReleased: function (code) { cc.log("probe: frame " + frame() + " key up " + code); }
}, layer);
function logTouch(what, touch) {
    var p = touch.getLocation();
    cc.log("probe: frame " + frame() + " touch " + what + " " + touch.getID() + " " + p.x + "," + p.y);
}
cc.eventManager.addListener({
    event: cc.EventListener.TOUCH_ONE_BY_ONE,
    onTouchBegan: function (touch) { logTouch("began", touch); return true; },
    onTouchEnded: function (touch) { logTouch("ended", touch); }
}, layer);
cc.eventManager.addCustomListener("game_on_hide", function () { cc.log("probe: frame " + frame() + " hidden"); });
cc.eventManager.addCustomListener("game_on_show", function () { cc.log("probe: frame " + frame() + " shown"); });
layer.update = function () { cc.log("probe: frame " + frame() + " update"); };
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""

# The program's line once the game's view is open.
GAME_STARTED = "engine-play: offscreen video,"
# Stands for the screenshot's file in a case's options.
SHOT = "{screenshot}"

EVENT = re.compile(r"^probe: frame (\d+) (.*)$")

# The codes the game's keyboard listeners get for each key name: the engine's d-pad codes for
# the arrows, the ASCII codes of the others, upper case for the letters.
KEYS = [("left", 159), ("right", 160), ("up", 161), ("down", 162), ("enter", 13), ("space", 32),
        ("escape", 27), ("tab", 9), ("delete", 127), ("a", ord("A")), ("m", ord("M")), ("z", ord("Z"))]
# Three frames apart, from frame 3; the last is pressed well before the run's end.
KEY_FRAMES = [3 + 3 * i for i in range(len(KEYS))]

# name, options, then what the run must do: "refused" with the text of its line, or the checks
# of its game log.
OPTIONS = [
    ("frames_zero", ["--frames", "0"], {"refused": "--frames needs a positive whole number"}),
    ("frames_not_whole", ["--frames", "3x"], {"refused": "--frames needs a positive whole number"}),
    ("frames_negative", ["--frames", "-4"], {"refused": "--frames needs a positive whole number"}),
    ("background_zero", ["--frames", "9", "--background-at", "0"],
     {"refused": "--background-at needs a positive whole number"}),
    ("script_memory_zero", ["--frames", "9", "--script-memory", "0"],
     {"refused": "--script-memory needs a positive whole number"}),
    ("frames_without_value", ["--frames"], {"refused": "unexpected argument \"--frames\""}),
    ("unknown_option", ["--fps", "30"], {"refused": "unexpected argument \"--fps\""}),
    ("key_unknown", ["--frames", "9", "--key", "home@3"], {"refused": "--key needs NAME@FRAME"}),
    ("key_upper_case", ["--frames", "9", "--key", "A@3"], {"refused": "--key needs NAME@FRAME"}),
    ("key_without_frame", ["--frames", "9", "--key", "up"], {"refused": "--key needs NAME@FRAME"}),
    ("key_negative_frame", ["--frames", "9", "--key", "up@-1"], {"refused": "--key needs NAME@FRAME"}),
    ("touch_without_comma", ["--frames", "9", "--touch", "12@3"], {"refused": "--touch needs X,Y@FRAME"}),
    ("touch_without_frame", ["--frames", "9", "--touch", "12,30"], {"refused": "--touch needs X,Y@FRAME"}),
    ("touch_not_a_number", ["--frames", "9", "--touch", "12,y@3"], {"refused": "--touch needs X,Y@FRAME"}),
    # One frame is a run: the game's first frame draws before any update runs.
    ("frames_one", ["--frames", "1"], {"updates": 0}),
    ("frames_seven", ["--frames", "7"], {"updates": 6}),
    ("script_memory_set", ["--frames", "4", "--script-memory", "256"], {"updates": 3}),
    # Each key in a frame of its own: the codes must come in the order the keys were asked for,
    # each pressed and then released in the same frame.
    ("keys", ["--frames", str(KEY_FRAMES[-1] + 6)] +
     [arg for (name, _), at in zip(KEYS, KEY_FRAMES) for arg in ("--key", "%s@%d" % (name, at))],
     {"keys": [(code, at) for (_, code), at in zip(KEYS, KEY_FRAMES)]}),
    # Options given out of their frames' order still each act once, at their own frame.
    ("keys_out_of_order", ["--frames", "30", "--key", "z@18", "--key", "up@4"],
     {"keys": [(161, 4), (90, 18)]}),
    # A tap at X,Y from the top left is a touch at X, height - Y in the game; it lifts two frames
    # after it went down (one frame down would be no tap the game sees whole).
    ("touches", ["--frames", "40", "--touch", "123,45@4", "--touch", "700,580@12", "--touch", "31,207@20"],
     {"touches": [((123, 45), 4), ((700, 580), 12), ((31, 207), 20)]}),
    ("touches_out_of_order", ["--frames", "40", "--touch", "640,100@22", "--touch", "80,500@5"],
     {"touches": [((80, 500), 5), ((640, 100), 22)]}),
    # At frame 0 a key or a tap comes before the first frame is drawn.
    ("frame_zero", ["--frames", "8", "--key", "space@0", "--touch", "10,20@0"],
     {"keys": [(32, 0)], "touches": [((10, 20), 0)]}),
    # A screenshot is of the last frame: alone it makes a run of one.
    ("screenshot_alone", ["--screenshot", SHOT], {"updates": 0, "shot": True}),
    ("screenshot_after_frames", ["--frames", "5", "--screenshot", SHOT], {"updates": 4, "shot": True}),
    ("background_at_one", ["--frames", "12", "--background-at", "1"], {"background": 1, "updates": 11}),
    ("background_at_six", ["--frames", "20", "--background-at", "6"], {"background": 6, "updates": 19}),
]


def run(program, game, data_home, options, refused):
    """Runs engine-play to its end; returns (status or None past the safety net, log). A run that
    must be refused is ended as soon as its game starts: with a value such as --frames 0 taken,
    it would not end by itself."""
    env = play_environment(data_home)
    process = subprocess.Popen([program, game, "--headless"] + options, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    safety_net = threading.Timer(RUN_SAFETY_NET_SECONDS, process.kill)
    safety_net.start()
    lines = []
    try:
        for raw in process.stdout:
            line = raw.decode("utf-8", "replace")
            lines.append(line)
            if refused and GAME_STARTED in line:
                process.kill()
        status = process.wait()
    finally:
        ended_by_safety_net = not safety_net.is_alive()
        safety_net.cancel()
    return (None if ended_by_safety_net else status), "".join(lines)


def events(output):
    """The game's log lines as (frame, what), in order."""
    found = []
    for line in output.splitlines():
        match = EVENT.match(line.strip())
        if match:
            found.append((int(match.group(1)), match.group(2)))
    return found


def check_refused(status, output, text):
    if GAME_STARTED in output or events(output):
        return "the game started although the options were refused"
    if status != 2:
        return "ended with status %s, not 2 (refused)" % status
    if text not in output:
        return "the log does not say %r" % text
    if "usage: engine-play" not in output:
        return "no usage line after the refusal"
    return None


def check_updates(seen, count):
    updates = [frame for frame, what in seen if what == "update"]
    if updates != list(range(1, count + 1)):
        return "updates in frames %s, not 1 to %d" % (updates, count)
    return None


def check_keys(seen, expected):
    keys = [(frame, what) for frame, what in seen if what.startswith("key ")]
    want = []
    for code, _ in expected:
        want += ["key down %d" % code, "key up %d" % code]
    if [what for _, what in keys] != want:
        return "the keys heard were %s, not %s" % ([what for _, what in keys], want)
    for index, (code, at) in enumerate(expected):
        down, up = keys[2 * index][0], keys[2 * index + 1][0]
        if down < at or up != down:
            return "key %d, asked for at frame %d, went down in frame %d and up in frame %d" % (code, at, down, up)
    return None


def check_touches(seen, expected):
    touches = [what.split() + [frame] for frame, what in seen if what.startswith("touch ")]
    if len(touches) != 2 * len(expected):
        return "%d touch events, not %d: %s" % (len(touches), 2 * len(expected), touches)
    for (x, y), at in expected:
        gl = (x, SCREEN_HEIGHT - y)

        def near(event):
            px, py = (float(v) for v in event[3].split(","))
            return abs(px - gl[0]) <= 1 and abs(py - gl[1]) <= 1

        mine = [event for event in touches if near(event)]
        if [event[1] for event in mine] != ["began", "ended"]:
            return "the tap at %d,%d (%g,%g in the game) was heard as %s" % (x, y, gl[0], gl[1], mine)
        (_, _, began_id, _, began), (_, _, ended_id, _, ended) = mine
        if began_id != ended_id:
            return "the tap at %d,%d began as touch %s and ended as touch %s" % (x, y, began_id, ended_id)
        if began < at:
            return "the tap at %d,%d, asked for at frame %d, went down in frame %d" % (x, y, at, began)
        if ended < began + 2:
            return "the tap at %d,%d went down in frame %d and lifted in frame %d, not two frames later" % (
                x, y, began, ended)
    return None


def check_background(seen, at):
    states = [(frame, what) for frame, what in seen if what in ("hidden", "shown")]
    if [what for _, what in states] != ["hidden", "shown"]:
        return "the game heard %s, not hidden then shown" % states
    if states[0][0] < at:
        return "sent to the background in frame %d, asked for at frame %d" % (states[0][0], at)
    after = [frame for frame, what in seen[seen.index(states[1]):] if what == "update"]
    if not after:
        return "no frame was drawn after the game came back"
    return None


def check(name, options, expect, program, game, data_home):
    shot = os.path.join(data_home, name + ".png")
    if os.path.exists(shot):
        os.remove(shot)
    status, output = run(program, game, data_home, [shot if option == SHOT else option for option in options],
                         "refused" in expect)
    if status is None:
        return "did not end within its safety net", output
    if "refused" in expect:
        return check_refused(status, output, expect["refused"]), output
    if status != 0:
        return "ended with status %d" % status, output
    if "probe: frame" not in output and expect.get("updates", 1) > 0:
        return "the game logged nothing", output
    seen = events(output)
    failure = None
    if "updates" in expect:
        failure = check_updates(seen, expect["updates"])
    if not failure and "keys" in expect:
        failure = check_keys(seen, expect["keys"])
    if not failure and "touches" in expect:
        failure = check_touches(seen, expect["touches"])
    if not failure and "background" in expect:
        failure = check_background(seen, expect["background"])
    elif not failure and any(what in ("hidden", "shown") for _, what in seen):
        failure = "the game went to the background without --background-at"
    if not failure and bool(expect.get("shot")) != os.path.exists(shot):
        failure = "a screenshot was written" if os.path.exists(shot) else "no screenshot was written"
    return failure, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="options_check_")
    failures = 0
    try:
        game = os.path.join(folder, "probe")
        os.makedirs(game)
        os.makedirs(os.path.join(folder, "data"))
        with open(os.path.join(game, "main.js"), "w") as out:
            out.write(PROBE)
        for name, options, expect in OPTIONS:
            failure, output = check(name, options, expect, args.program, game, os.path.join(folder, "data"))
            if failure:
                failures += 1
                print("FAIL %s (%s): %s\n--- log ---\n%s" % (name, " ".join(options), failure, output))
            else:
                print("PASS %s (%s)" % (name, " ".join(options)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("%d of %d cases failed" % (failures, len(OPTIONS)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
