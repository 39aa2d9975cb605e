#!/usr/bin/env python3
"""The re-entrancy tier: every case of reentry.js (a kind of callback the engine calls into a
script, and a call made inside it that changes what is running) in a process of its own; a share
of them, by --shard.

    run_reentry.py --runner R --support DIR --generated DIR --peers DIR [--shard I --shards N]
                   [CASE...]

A case fails when its process dies of a signal, a sanitizer reports, it outlives its safety net
(it is ended with SIGTERM: a frame that never ends) or it does not reach its end (the callback
never came, or the file stopped); the failure names the step that was running (the note
reentry.js writes before each) and shows the sanitizer's report or the end of the output. The
WebSocket and HTTP peers of tests/peers/ run for the whole share, on free ports of 127.0.0.1.
"""

import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support", "runner"))
from noted_process import failed_case, print_failure, run_noted  # noqa: E402

# Far above what the slowest case takes on a loaded two-core machine under the sanitizers (a few
# seconds); only a frame that never ends reaches it.
SAFETY_NET_SECONDS = 120
# The peers, with the interpreter their modules are installed for.
PEERS = {"ws": ["/usr/bin/python3", "ws_peer.py"], "http": ["/usr/bin/python3", "http_peer.py"]}


def start_peers(folder):
    """The peers, each printing "PORT <n>" once it listens; they end when their input closes."""
    started = {}
    ports = {}
    for name, command in PEERS.items():
        peer = subprocess.Popen(command[:1] + [os.path.join(folder, command[1])], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = peer.stdout.readline()
        if not line.startswith("PORT "):
            raise RuntimeError("%s ended before its \"PORT <n>\" line" % command[1])
        started[name] = peer
        ports[name] = int(line.split()[1])
    return started, ports


def run_case(options, args, net, listing=False):
    """Runs reentry.js with `args`; returns (faults, last note, output, seconds)."""
    command = [options.runner, os.path.join(HERE, "reentry.js"), "--support", options.support,
               "--generated", options.generated]
    for arg in args:
        command += ["--arg", arg]
    faults, last, text, seconds, status = run_noted(command, net, "reentry-")
    # The case's own failure: the callback never came.
    if failed_case(text, "[the re-entrancy of "):
        faults.append("the case failed")
    if not listing and last != "done" and not faults:
        faults.append("the case did not reach its end (exit status %d)" % status)
    return faults, last, text, seconds


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--support", required=True)
    parser.add_argument("--generated", required=True)
    parser.add_argument("--peers", required=True)
    parser.add_argument("--shard", type=int, default=1)
    parser.add_argument("--shards", type=int, default=1)
    parser.add_argument("cases", nargs="*", help="cases as \"<source>|<action>\"")
    options = parser.parse_args(argv)
    for name in ("runner", "support", "generated", "peers"):
        setattr(options, name, os.path.abspath(getattr(options, name)))

    faults, last, text, _ = run_case(options, ["list"], SAFETY_NET_SECONDS, listing=True)
    if faults:
        print("reentry: the cases could not be listed: %s" % "; ".join(faults))
        print(text[-4000:])
        return 1
    cases = options.cases or last.splitlines()[options.shard - 1::options.shards]
    if not cases:
        print("reentry: no cases")
        return 1
    peers, ports = start_peers(options.peers)
    failed = 0
    began = time.monotonic()
    try:
        for case in cases:
            source, _, action = case.partition("|")
            faults, last, text, seconds = run_case(options, [source, action, json.dumps(ports)], SAFETY_NET_SECONDS)
            if faults:
                failed += 1
                print_failure("reentry " + case, faults, "the step running", last, text)
            else:
                print("reentry %s: %.1f s" % (case, seconds))
            sys.stdout.flush()
    finally:
        for peer in peers.values():
            peer.stdin.close()
            peer.wait()
    print("reentry: %d case(s), %d failed, %.0f s" % (len(cases), failed, time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
