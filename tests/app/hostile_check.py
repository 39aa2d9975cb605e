#!/usr/bin/env python3
"""Runs engine-play headless on small hostile games made in a scratch folder and checks that the
program stays in charge of them.

    hostile_check.py --program PATH --scenario NAME

Each game is its main.js (and the files it loads) alone: the program runs the engine's start-up
scripts, installed beside it. Scenarios:
  stuck_update_term  the game's update never returns; SIGTERM, sent once the loop has run for a
                     tenth of a second of processor time, ends the program cleanly, as closing
                     the window does
  stuck_update_int   the same with SIGINT
  stuck_main_term    main.js itself never returns; SIGTERM still ends the program
  stuck_regex_term   the game's update runs a regular expression that backtracks for ever;
                     SIGTERM ends it as well
  stuck_jobs_term    the game's update starts an async function that awaits for ever, each
                     step a promise job of its own; SIGTERM ends the jobs and the program
  director_pop       the game pops its only scene, which ends the director: the program quits
                     as on a closed window, with status 0, before the frames asked for
  director_end       the same with cc.director.end()
  listeners_removed  the game removes every listener, the program's frame counter with them: the
                     frames are counted on, and the program lets its counter go at exit
  deep_tree          the game nests nodes 100,000 deep; the adds past the depth cap are refused
                     with one log line each, and the frames go on
  greedy_memory      under a 128 MiB script memory limit the game allocates strings, arrays,
                     objects and typed arrays for ever, each kind in a frame of its own: each gets
                     a catchable out-of-memory error, one it does not catch is reported with its
                     file and line, the frames go on, and the process stays small
  huge_loads         the game loads data far larger than its files: a 4097 x 4097 height map,
                     100,000-bone chains of a skeleton and of an armature, an OBJ model of
                     100,000 shapes and rich text of 100,000 runs; each load ends within its
                     frame, refused or cut with one log line, and the process stays small
  native_memory      under a 128 MiB script memory limit the game makes a terrain whose native
                     data is larger than that: the script gets the limit's catchable error
Python standard library only.
"""

import argparse
import os
import queue
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from play_env import play_environment

# The safety net of every wait here: what the wait is for (the game's line, the processor time of
# its loop, the end of the program) comes far sooner, even on a loaded machine; only a program
# that never gets there meets it.
SAFETY_NET_SECONDS = 60
# The safety net of a run of a few frames, which ends by itself: the greedy game's, the slowest,
# takes seconds.
RUN_SECONDS = 300
# The processor time the stuck loop runs before the signal: it is inside the loop then.
STUCK_CPU_SECONDS = 0.1

STUCK_UPDATE = """
var Stuck = cc.Layer.extend({
    update: function (dt) {
        cc.log("stuck: looping");
        for (;;) {}
    }
});
var scene = new cc.Scene();
var layer = new Stuck();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""

STUCK_MAIN = """
cc.log("stuck: looping");
while (true) {}
"""

STUCK_REGEX = """
var Stuck = cc.Layer.extend({
    update: function (dt) {
        cc.log("stuck: looping");
        /^(a+)+$/.test("a".repeat(40) + "b");
        cc.log("stuck: the expression ended");
    }
});
var scene = new cc.Scene();
var layer = new Stuck();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""

STUCK_JOBS = """
var started = false;
var Stuck = cc.Layer.extend({
    update: function (dt) {
        if (started)
            return;
        started = true;
        (async function () {
            cc.log("stuck: looping");
            for (;;)
                await 0;
        })();
    }
});
var scene = new cc.Scene();
var layer = new Stuck();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""

# The director ends in the third frame; the program is asked for ten.
DIRECTOR_ENDS = """
var frames = 0;
var Ender = cc.Layer.extend({
    update: function () {
        if (++frames === 3) {
            cc.log("ender: ending the director");
            %s;
        }
    }
});
var scene = new cc.Scene();
var layer = new Ender();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""
DIRECTOR_ENDED_LINE = "engine-play: the game ended the director after "

# Every listener goes in the second frame; the program is asked for ten.
LISTENERS_REMOVED = """
var frames = 0;
var Remover = cc.Layer.extend({
    update: function () {
        if (++frames === 2) {
            cc.eventManager.removeAllListeners();
            cc.log("remover: every listener removed");
        }
    }
});
var scene = new cc.Scene();
var layer = new Remover();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""

DEEP_TREE = """
var scene = new cc.Scene();
var at = scene;
for (var i = 0; i < 100000; i++) {
    var next = new cc.Node();
    at.addChild(next);
    at = next;
}
cc.log("deep: built");
cc.director.runWithScene(scene);
"""

# Each kind keeps what it makes until the limit stops it; the game lets go in its handler.
GREEDY = """
var kinds = {
    strings: function (keep) { for (var i = 0; ; i++) keep.push("greedy".repeat(4096) + i); },
    arrays: function (keep) { for (var i = 0; ; i++) keep.push(new Array(4096).fill(i)); },
    objects: function (keep) { for (var i = 0; ; i++) keep.push({ at: i, next: [i, i + 1] }); },
    typed: function (keep) { for (;;) keep.push(new Float64Array(1 << 16)); }
};
var names = Object.keys(kinds);
var frame = 0;
var Greedy = cc.Layer.extend({
    update: function () {
        frame++;
        if (frame <= names.length) {
            var name = names[frame - 1];
            var keep = [];
            try {
                kinds[name](keep);
            } catch (e) {
                keep = null;
                cc.log("greedy: " + name + " stopped: " + e);
            }
        } else if (frame === names.length + 1) {
            var held = [];
            for (;;)
                held.push(new Float64Array(1 << 16));
        } else if (frame === names.length + 3) {
            cc.log("greedy: the frames go on");
        }
    }
});
var scene = new cc.Scene();
var layer = new Greedy();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""
GREEDY_MEMORY_MIB = 128
GREEDY_ERROR = "InternalError: out of memory (scripts may use %d MiB)" % GREEDY_MEMORY_MIB
# The lines of the loop the game does not guard: where it is stopped depends on the compiler.
GREEDY_HELD = [n for n, line in enumerate(GREEDY.split("\n"), 1) if "held" in line]
GREEDY_UNGUARDED = range(GREEDY_HELD[0], GREEDY_HELD[-1] + 1)
GREEDY_UNCAUGHT = re.compile(r"main\.js:(\d+):" + re.escape(GREEDY_ERROR))
# The peak resident size allowed: the limit, the collector's slack and the engine with its driver.
GREEDY_PEAK_MIB = 4 * GREEDY_MEMORY_MIB + 256

# Each load logs its outcome; the frames after them show that the game goes on.
HUGE_LOADS = """
function load(name, how) {
    try {
        cc.log("huge: " + name + ": " + how());
    } catch (e) {
        cc.log("huge: " + name + " threw: " + e);
    }
}
load("height map", function () {
    var terrain = jsb.Terrain.create({heightMap: "h4097.png", alphaMap: "", chunkSize: cc.size(32, 32)});
    return terrain === null ? "refused" : "made";
});
load("skeleton", function () {
    var node = sp.SkeletonAnimation.create("chain.json", "chain.atlas");
    var levels = 0;
    for (var bone = node.findBone("b99999"); bone; bone = bone.parent)
        levels++;
    return levels + " bones up from the deepest";
});
load("armature", function () {
    ccs.ArmatureDataManager.getInstance().addArmatureFileInfo("chain.xml");
    return Object.keys(ccs.Armature.create("chain").getBoneDic()).length + " bones";
});
load("model", function () {
    return jsb.Sprite3D.create("shapes.obj").getChildrenCount() + " shapes";
});
load("rich text", function () {
    var rich = ccui.RichText.createWithXML(new Array(100001).join("<b>x</b>"));
    rich.formatText();
    return "laid out";
});
var frame = 0;
var Watch = cc.Layer.extend({
    update: function () {
        if (++frame === 3)
            cc.log("huge: the frames go on");
    }
});
var scene = new cc.Scene();
var layer = new Watch();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""
HUGE_CHAIN = 100000
HUGE_LINES = [
    ("huge: height map: refused", "Terrain: h4097.png: 4097 x 4097 pixels, more than"),
    ("huge: skeleton: %d bones up from the deepest" % HUGE_CHAIN, None),
    ("huge: armature: 256 bones", "Armature chain: %d bones lie more than 256 levels deep" % (HUGE_CHAIN - 256)),
    ("huge: model: 4096 shapes", "shapes.obj: %d shapes, more than the 4096 a model keeps" % HUGE_CHAIN),
    ("huge: rich text: laid out", "RichText: more than 1024 labels, images and nodes to lay out"),
    ("huge: the frames go on", None),
]
# What the engine with its driver takes, and what the data cut to its caps adds.
HUGE_PEAK_MIB = 512

NATIVE_MEMORY = """
var held = null;
var frame = 0;
var Big = cc.Layer.extend({
    update: function () {
        frame++;
        if (frame === 1) {
            try {
                held = jsb.Terrain.create({heightMap: "h1025.png", alphaMap: "",
                                             chunkSize: cc.size(32, 32)});
                cc.log("native: terrain made: " + (held !== null));
                // Stopped at an interrupt check once the limit sees the terrain's memory.
                for (var i = 0; i < 4e9; i++) {}
                cc.log("native: the loop ran out");
            } catch (e) {
                held = null;
                cc.log("native: stopped: " + e);
            }
        } else if (frame === 3) {
            cc.log("native: the frames go on");
        }
    }
});
var scene = new cc.Scene();
var layer = new Big();
scene.addChild(layer);
layer.scheduleUpdate();
cc.director.runWithScene(scene);
"""
NATIVE_MEMORY_MIB = 128


def grey_png(side, value):
    """A grey-scale PNG of side x side pixels of one value: a few kilobytes however large."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    pixels = zlib.compress((b"\x00" + bytes([value]) * side) * side, 9)
    header = struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def huge_files():
    names = ["b%d" % i for i in range(HUGE_CHAIN)]
    bones = ['{"name":"b0"}'] + ['{"name":"%s","parent":"%s","x":1}' % (names[i], names[i - 1])
                                for i in range(1, HUGE_CHAIN)]
    atlas = ("\npage.png\nsize: 1, 1\nformat: RGBA8888\nfilter: Nearest, Nearest\nrepeat: none\n"
             "dot\n  rotate: false\n  xy: 0, 0\n  size: 1, 1\n  orig: 1, 1\n  offset: 0, 0\n  index: -1\n")
    armature = ['<b name="b0"/>'] + ['<b name="%s" parent="%s"/>' % (names[i], names[i - 1])
                                     for i in range(1, HUGE_CHAIN)]
    shapes = ["o s%d\nv %d 0 0\nv 0 1 0\nv 0 0 1\nf -3 -2 -1\n" % (i, i) for i in range(HUGE_CHAIN)]
    return {
        "h4097.png": grey_png(4097, 128),
        "page.png": grey_png(1, 255),
        "chain.atlas": atlas.encode(),
        "chain.json": ('{"bones":[%s]}' % ",".join(bones)).encode(),
        "chain.xml": ('<skeleton name="chain" version="1.5"><armatures><armature name="chain">%s'
                      '</armature></armatures></skeleton>' % "".join(armature)).encode(),
        "shapes.obj": "".join(shapes).encode(),
    }


def check_huge_loads(output):
    for said, logged in HUGE_LINES:
        if output.count(said) != 1:
            return "the game did not log %r once" % said
        if logged and output.count(logged) != 1:
            return "the engine did not log %r once" % logged
    if " threw: " in output:
        return "a load threw"
    return None


def check_native_memory(output):
    if "native: terrain made: true" not in output:
        return "the terrain was not made"
    if output.count("native: stopped: InternalError: out of memory (scripts may use %d MiB)" %
                    NATIVE_MEMORY_MIB) != 1:
        return "the script was not stopped once by the memory limit"
    if "native: the frames go on" not in output:
        return "the frames did not go on after the error"
    return None


def check_deep_tree(output):
    if "deep: built" not in output:
        return "the game did not finish building its tree"
    # The chain is cut at the cap; what follows grows as a tree of its own, cut again.
    refusals = output.count(DEPTH_LINE)
    if refusals != 100000 // 1025:
        return "%d refusals logged, not %d" % (refusals, 100000 // 1025)
    return None


def check_director_ended(output):
    if "ender: ending the director" not in output:
        return "the game did not end the director"
    if output.count(DIRECTOR_ENDED_LINE) != 1:
        return "the program did not say once that the director ended"
    return None


def check_listeners_removed(output):
    if output.count("remover: every listener removed") != 1:
        return "the game did not remove its listeners"
    return None


def check_greedy_memory(output):
    for kind in ("strings", "arrays", "objects", "typed"):
        if output.count("greedy: %s stopped: %s" % (kind, GREEDY_ERROR)) != 1:
            return "the %s loop was not stopped once with a catchable error" % kind
    reported = [int(line) for line in GREEDY_UNCAUGHT.findall(output)]
    if output.count(GREEDY_ERROR) != 5 or len(reported) != 1 or reported[0] not in GREEDY_UNGUARDED:
        return "the uncaught error was not reported once with its file and a line of its loop"
    if ENDED_LINE in output:
        return "a script stopped for memory is reported as a timeout"
    if "greedy: the frames go on" not in output:
        return "the frames did not go on after the errors"
    return None


SCENARIOS = {
    "stuck_update_term": {"main": STUCK_UPDATE, "signal": signal.SIGTERM},
    "stuck_update_int": {"main": STUCK_UPDATE, "signal": signal.SIGINT},
    "stuck_main_term": {"main": STUCK_MAIN, "signal": signal.SIGTERM},
    "stuck_regex_term": {"main": STUCK_REGEX, "signal": signal.SIGTERM},
    "stuck_jobs_term": {"main": STUCK_JOBS, "signal": signal.SIGTERM},
    "director_pop": {"main": DIRECTOR_ENDS % "cc.director.popScene()", "frames": 10,
                     "check": check_director_ended},
    "director_end": {"main": DIRECTOR_ENDS % "cc.director.end()", "frames": 10, "check": check_director_ended},
    "listeners_removed": {"main": LISTENERS_REMOVED, "frames": 10, "check": check_listeners_removed},
    "deep_tree": {"main": DEEP_TREE, "frames": 10, "check": check_deep_tree},
    "greedy_memory": {"main": GREEDY, "frames": 10, "check": check_greedy_memory,
                      "args": ["--script-memory", str(GREEDY_MEMORY_MIB)], "peak_mib": GREEDY_PEAK_MIB},
    "huge_loads": {"main": HUGE_LOADS, "files": huge_files, "frames": 10, "check": check_huge_loads,
                   "peak_mib": HUGE_PEAK_MIB},
    "native_memory": {"main": NATIVE_MEMORY, "files": lambda: {"h1025.png": grey_png(1025, 128)}, "frames": 10,
                      "check": check_native_memory, "args": ["--script-memory", str(NATIVE_MEMORY_MIB)]},
}

STOP_LINE = "ScriptingCore: asked to quit, the running script is ended"
# The script engine's own report of the script it ended, with where it was.
ENDED_LINE = "Script terminated by timeout at:"
DEPTH_LINE = "Node::addChild: the tree would be deeper than 1024 levels"


def make_game(folder, main, files):
    game = os.path.join(folder, "game")
    os.makedirs(game)
    with open(os.path.join(game, "main.js"), "w") as out:
        out.write(main)
    for name, content in files.items():
        with open(os.path.join(game, name), "wb") as out:
            out.write(content)
    return game


def environment(folder):
    return play_environment(os.path.join(folder, "data"))


def main_thread_cpu_seconds(pid):
    """The processor time the process's main thread has used so far (its user and system time)."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_signalled(command, env, sig):
    """Starts the program, signals it once the game says it is stuck and its loop has run a
    while; returns (failure or None, log)."""
    child = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = queue.Queue()

    def read():
        for raw in child.stdout:
            lines.put(raw.decode("utf-8", "replace"))
        lines.put(None)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    log = []
    deadline = time.monotonic() + SAFETY_NET_SECONDS
    while True:
        try:
            line = lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            child.kill()
            child.wait()
            return "awaited the game's line that it is stuck for %d s" % SAFETY_NET_SECONDS, "".join(log)
        if line is None:
            child.wait()
            return "engine-play ended before it was signalled (%d)" % child.returncode, "".join(log)
        log.append(line)
        if "stuck: looping" in line:
            break
    # The loop runs on the main thread: once that has used some processor time after the line,
    # the signal comes while it spins.
    try:
        start = used = main_thread_cpu_seconds(child.pid)
        deadline = time.monotonic() + SAFETY_NET_SECONDS
        while used - start < STUCK_CPU_SECONDS:
            if time.monotonic() > deadline:
                child.kill()
                child.wait()
                return ("awaited %.1f s of processor time in the stuck loop for %d s; it used %.2f s" %
                        (STUCK_CPU_SECONDS, SAFETY_NET_SECONDS, used - start), "".join(log))
            time.sleep(0.01)
            used = main_thread_cpu_seconds(child.pid)
    except OSError:
        child.wait()
        return "engine-play ended before it was signalled (%d)" % child.returncode, "".join(log)
    child.send_signal(sig)
    try:
        child.wait(timeout=SAFETY_NET_SECONDS)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        reader.join(SAFETY_NET_SECONDS)
        return "awaited the end after the signal for %d s; engine-play still ran" % SAFETY_NET_SECONDS, "".join(log)
    # The program has ended, so its output has: the reader reaches the end at once.
    reader.join(SAFETY_NET_SECONDS)
    while not lines.empty():
        line = lines.get()
        if line is not None:
            log.append(line)
    output = "".join(log)
    if child.returncode != 0:
        return "engine-play exited with %d after the signal" % child.returncode, output
    if output.count(STOP_LINE) != 1 or output.count(ENDED_LINE) != 1:
        return "the log does not say once that the script was ended (the teardown's scripts run whole)", output
    return None, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--scenario", choices=sorted(SCENARIOS), required=True)
    args = parser.parse_args()
    scenario = SCENARIOS[args.scenario]

    folder = tempfile.mkdtemp(prefix="hostile_check_")
    try:
        game = make_game(folder, scenario["main"], scenario.get("files", dict)())
        command = [args.program, game, "--headless"]
        env = environment(folder)
        if "signal" in scenario:
            failure, output = run_signalled(command, env, scenario["signal"])
        else:
            command += ["--frames", str(scenario["frames"])] + scenario.get("args", [])
            try:
                result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        timeout=RUN_SECONDS)
            except subprocess.TimeoutExpired as expired:
                sys.stdout.write((expired.stdout or b"").decode("utf-8", "replace"))
                print("FAIL: engine-play still ran after %d seconds; it was to end after %d frames or when "
                      "the game ended" % (RUN_SECONDS, scenario["frames"]))
                return 1
            output = result.stdout.decode("utf-8", "replace")
            failure = None
            if result.returncode != 0:
                failure = "engine-play exited with %d" % result.returncode
            else:
                failure = scenario["check"](output)
            # The sanitizer's shadow and quarantine make the resident size meaningless.
            peak_mib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
            if not failure and "peak_mib" in scenario and "ASAN_OPTIONS" not in env:
                if peak_mib > scenario["peak_mib"]:
                    failure = "the process grew to %d MiB, past %d" % (peak_mib, scenario["peak_mib"])
        sys.stdout.write(output)
        if failure:
            print("FAIL: %s" % failure)
            return 1
        print("PASS: %s" % args.scenario)
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
