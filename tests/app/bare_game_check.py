#!/usr/bin/env python3
"""Runs engine-play headless on a game folder that holds a main.js and nothing else, so that the
engine's own start-up scripts, installed beside the program, carry it.

    bare_game_check.py --program PATH --scenario NAME

Scenarios:
  new_and_extend   main.js subclasses engine classes with extend and builds its scene with new
                   (a layer subclass, a coloured layer, actions in a sequence): the game runs,
                   its subclass's ctor and onEnter run, and the node ends where its actions put it
  no_startup       a copy of the program without the engine's start-up scripts beside it: each
                   missing script is named in one line, the classes are registered without extend
                   without an error per class, and main.js still runs
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# A safety net only: each run ends by itself once the game ends the director.
SAFETY_NET_SECONDS = 120

NEW_AND_EXTEND = r"""
var Field = cc.Layer.extend({
    ctor: function (colour) {
        this._super();
        this.colour = colour;
        this.backdrop = new cc.LayerColor(cc.color(0, 0, 255), 100, 50);
        this.addChild(this.backdrop);
    },
    onEnter: function () {
        this._super();
        log("bare: entered " + this.colour + " backdrop " + this.backdrop.getContentSize().width);
    },
});
var scene = new cc.Scene();
var field = new Field("blue");
scene.addChild(field);
var mover = new cc.Node();
field.addChild(mover);
mover.runAction(new cc.Sequence(new cc.MoveBy(0.05, cc.p(30, 0)), new cc.MoveBy(0.05, cc.p(0, 12))));
mover.scheduleUpdate();
mover.update = function () {
    if (this.getNumberOfRunningActions() === 0) {
        log("bare: moved to " + this.getPositionX() + "," + this.getPositionY());
        cc.director.end();
    }
};
cc.director.runWithScene(scene);
"""

NO_STARTUP = r"""
log("bare: main ran, extend " + typeof cc.Node.extend + ", cc.p " + typeof cc.p);
"""


def run(command, env):
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=SAFETY_NET_SECONDS)
    except subprocess.TimeoutExpired as e:
        return None, (e.output or b"").decode("utf-8", "replace")
    return done.returncode, done.stdout.decode("utf-8", "replace")


def check_new_and_extend(output):
    for line in ("bare: entered blue backdrop 100", "bare: moved to 30,12"):
        if line not in output:
            return "the game did not say %r" % line
    for bad in ("TypeError", "ReferenceError", "start-up script"):
        if bad in output:
            return "the log holds %r" % bad
    return None


def check_no_startup(output):
    for name in ("script/jsb_prepare.js", "script/jsb_boot.js"):
        named = [line for line in output.splitlines() if "start-up script %s" % name in line]
        if len(named) != 1:
            return "%s is named %d times, not once" % (name, len(named))
    if "TypeError" in output:
        return "the log holds errors that follow from the missing scripts"
    if "bare: main ran, extend undefined, cc.p undefined" not in output:
        return "main.js did not run on the classes alone"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--scenario", choices=["new_and_extend", "no_startup"], required=True)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="bare_game_check_")
    try:
        game = os.path.join(folder, "game")
        os.makedirs(game)
        program = args.program
        if args.scenario == "no_startup":
            # The program alone, without script/ beside it.
            program = os.path.join(folder, "bin", os.path.basename(args.program))
            os.makedirs(os.path.dirname(program))
            shutil.copy2(args.program, program)
        with open(os.path.join(game, "main.js"), "w") as out:
            out.write(NEW_AND_EXTEND if args.scenario == "new_and_extend" else NO_STARTUP)
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env["ALSOFT_DRIVERS"] = "null"
        env["XDG_DATA_HOME"] = os.path.join(folder, "data")
        frames = ["--frames", "3"] if args.scenario == "no_startup" else ["--frames", "600"]
        status, output = run([program, game, "--headless"] + frames, env)
        if status is None:
            failure = "engine-play did not end within its safety net"
        elif status != 0:
            failure = "engine-play ended with status %d" % status
        else:
            failure = (check_new_and_extend if args.scenario == "new_and_extend" else check_no_startup)(output)
        if failure:
            print("FAIL %s: %s\n--- log ---\n%s" % (args.scenario, failure, output))
            return 1
        print("PASS %s" % args.scenario)
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
