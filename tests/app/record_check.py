#!/usr/bin/env python3
"""Runs engine-play headless on a small game that plays a tone through jsb.AudioEngine with OpenAL
Soft's wave writer as its device (what `tools/play --wav` does), and checks the file written: the
game ends the director once the tone has finished, and the program closes the device at exit, so
the RIFF and data chunk sizes in the header give the file's real length and the data holds the
tone.

    record_check.py --program PATH --tone FILE

The game is a main.js on the engine's start-up scripts; FILE is the sound it plays. Python
standard library only.
"""

import argparse
import array
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from hostile_check import environment, make_game

# The safety net of the run: the tone lasts a fraction of a second and the game ends itself once
# it has finished; only a program that never gets there meets it.
RUN_SECONDS = 300
# Frames asked for: far more than the game takes, so that it is the game's end that stops it.
FRAMES = 100000

RECORDER = """
var scene = new cc.Scene();
cc.director.runWithScene(scene);
var id = jsb.AudioEngine.play2d("tone.ogg", false);
cc.log("recorder: playing " + id);
jsb.AudioEngine.setFinishCallback(id, function () {
    cc.log("recorder: the tone finished");
    cc.director.end();
});
"""


def read_wave(path):
    """(file length, RIFF size, data size, data offset, samples) of a WAV file."""
    with open(path, "rb") as wave:
        data = wave.read()
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file (%d bytes)" % len(data))
    riff_size = struct.unpack("<I", data[4:8])[0]
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"data":
            samples = array.array("f")
            body = data[at + 8:]
            samples.frombytes(body[:len(body) - len(body) % 4])
            return len(data), riff_size, size, at + 8, samples
        at += 8 + size + (size & 1)
    raise ValueError("no data chunk")


def check(path, output):
    if output.count("recorder: the tone finished") != 1:
        return "the game did not hear the end of its tone once"
    try:
        length, riff_size, data_size, data_at, samples = read_wave(path)
    except (OSError, ValueError) as error:
        return "the recording cannot be read: %s" % error
    if riff_size != length - 8:
        return "the RIFF size is %d, the file holds %d bytes after it" % (riff_size, length - 8)
    if data_size != length - data_at:
        return "the data chunk says %d bytes, the file holds %d" % (data_size, length - data_at)
    # 32-bit float stereo: the tone's peaks are far above the silence around it.
    loudest = max((abs(value) for value in samples), default=0.0)
    if loudest < 0.05:
        return "the recording holds no tone (its loudest sample is %g)" % loudest
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--tone", required=True)
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="record_check_")
    try:
        with open(args.tone, "rb") as tone:
            game = make_game(folder, RECORDER, {"tone.ogg": tone.read()})
        wave = os.path.join(folder, "recording.wav")
        conf = os.path.join(folder, "alsoft.conf")
        with open(conf, "w") as out:
            out.write("[wave]\nfile = %s\n" % wave)
        env = environment(folder)
        env["ALSOFT_DRIVERS"] = "wave"
        env["ALSOFT_CONF"] = conf
        command = [args.program, game, "--headless", "--frames", str(FRAMES)]
        try:
            result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired as expired:
            sys.stdout.write((expired.stdout or b"").decode("utf-8", "replace"))
            print("FAIL: engine-play still ran after %d seconds; the game was to end once its tone "
                  "finished" % RUN_SECONDS)
            return 1
        output = result.stdout.decode("utf-8", "replace")
        sys.stdout.write(output)
        failure = "engine-play exited with %d" % result.returncode if result.returncode else check(wave, output)
        if failure:
            print("FAIL: %s" % failure)
            return 1
        print("PASS: the recording's header gives its length")
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
