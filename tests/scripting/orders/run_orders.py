#!/usr/bin/env python3
"""The order tier: a program of tests/scripting/orders/ draws, from a seed, a long sequence of
operations and checks after each step what must always hold. Each seed runs in a process of its
own.

    run_orders.py --runner R --support DIR --generated DIR PROGRAM.js

The program run with the argument "list" writes its fixed seeds to the note file, as
"SEEDS 1 2 3 ..."; run with "seed=N" it plays seed N and writes "done" as its last note. The fixed
seeds run unless the environment says otherwise: ENGINE_ORDERS_SEEDS="a b c" runs the seeds given,
ENGINE_ORDERS_DRAW=N draws N new seeds (and prints them); with both, the seeds given and N drawn.

A seed fails when its process dies of a signal, a sanitizer reports, it outlives its safety net
(it is ended with SIGTERM), the program prints a FAIL line, or its last note is not "done"; the
failure names the program, the seed and the last note (the step that was running), and shows the
sanitizer's report or the end of the output.
"""

import argparse
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support", "runner"))
from noted_process import print_failure, run_noted  # noqa: E402

# Far above what the longest seed takes on a loaded two-core machine under the sanitizers (some
# seconds); only a frame that never ends, or a loop of requests without end, reaches it.
SAFETY_NET_SECONDS = 300


def run_program(options, arg):
    """Runs the program with `arg`; returns (faults, last note, output, seconds)."""
    command = [options.runner, options.program, "--support", options.support, "--generated", options.generated,
               "--arg", arg]
    faults, last, text, seconds, status = run_noted(command, SAFETY_NET_SECONDS, "orders-")
    if any(line.startswith("FAIL ") for line in text.splitlines()):
        faults.append("the program failed")
    if arg != "list" and last != "done" and not faults:
        faults.append("the program did not reach its end (exit status %d)" % status)
    return faults, last, text, seconds


def seeds_to_run(name, listed):
    """The seeds the environment asks for, else the program's fixed ones."""
    given = os.environ.get("ENGINE_ORDERS_SEEDS", "").split()
    drawn = []
    count = os.environ.get("ENGINE_ORDERS_DRAW", "").strip()
    if count:
        chooser = random.SystemRandom()
        drawn = [str(chooser.randrange(1, 2 ** 31)) for _ in range(int(count) if count.isdigit() else 0)]
        print("orders %s: drawn seeds %s" % (name, " ".join(drawn) or "(none: ENGINE_ORDERS_DRAW=%s)" % count))
    return given + drawn if given or drawn else listed


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--support", required=True)
    parser.add_argument("--generated", required=True)
    parser.add_argument("program")
    options = parser.parse_args(argv)
    for name in ("runner", "support", "generated", "program"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    name = os.path.splitext(os.path.basename(options.program))[0]

    faults, last, text, _ = run_program(options, "list")
    listed = last.split()
    if faults or not listed or listed[0] != "SEEDS":
        print("orders %s: the fixed seeds could not be listed: %s" % (name, "; ".join(faults) or repr(last)))
        print(text[-4000:])
        return 1
    seeds = seeds_to_run(name, listed[1:])
    if not seeds or any(not seed.isdigit() for seed in seeds):
        print("orders %s: no seeds, or seeds that are not numbers: %r" % (name, seeds))
        return 1

    failed = []
    began = time.monotonic()
    for seed in seeds:
        faults, last, text, seconds = run_program(options, "seed=" + seed)
        if faults:
            failed.append(seed)
            print_failure("orders %s seed %s" % (name, seed), faults, "the last note", last, text)
        else:
            print("orders %s seed %s: %.1f s" % (name, seed, seconds))
        sys.stdout.flush()
    print("orders %s: %d seed(s), %d failed%s, %.0f s" % (name, len(seeds), len(failed),
                                                          " (%s)" % " ".join(failed) if failed else "",
                                                          time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
