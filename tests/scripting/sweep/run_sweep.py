#!/usr/bin/env python3
"""The script-API sweep: every class of the binding manifests (and gl's and cp's functions, and the
hand-written classes of sweep_hand_written.js) swept by sweep.js in a process of its own, one after
the other; a share of them, by --shard. A hand-written class that reaches the network is swept in a
network namespace of its own (unshare), where only the process's own loopback exists.

    run_sweep.py --runner R --support DIR --generated DIR [--shard I --shards N] [TARGET...]

A target fails when its process dies of a signal, a sanitizer reports, it outlives its safety net
(it is ended with SIGTERM, which ends a script that never returns) or the sweep does not reach its
end; the failure names the call that was running (the note sweep.js writes before each call) and
shows the end of the output (the sanitizer's stack). A call that throws a script error is fine.

The sample: a fixed-seed share of the argument table (SAMPLE_FRACTION); ENGINE_SWEEP_ALL=1 in the
environment calls the whole table, and ENGINE_SWEEP_SEED changes the seed.
"""

import argparse
import glob
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support", "runner"))
from noted_process import failed_case, print_failure, run_noted  # noqa: E402
# The share of the argument table a CI run calls: what keeps the sweep within its budget of CI
# time under the sanitizers on two cores (see engine/scripting/README.md).
SAMPLE_FRACTION = 0.25
SEED = 1
# Far above what the slowest class takes on a loaded two-core machine under the sanitizers; only
# a hang reaches it. The whole table takes about four times the sample.
SAFETY_NET_SECONDS = 600


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return json.loads(text.split(" = ", 1)[1].rstrip().rstrip(";"))


def hand_written():
    """The rows of sweep_hand_written.js, by name."""
    return read_manifest(os.path.join(HERE, "sweep_hand_written.js"))


def targets_of(generated):
    """Every target of the manifests: "<module>/<Class>", "chipmunk/" and "opengl/"; then the
    hand-written classes, "manual/<name>"."""
    targets = []
    for path in sorted(glob.glob(os.path.join(generated, "jsb_*_auto_manifest.js"))):
        module = os.path.basename(path)[len("jsb_"):-len("_auto_manifest.js")]
        manifest = read_manifest(path)
        if module == "opengl":
            targets.append("opengl/")
        elif module == "chipmunk":
            targets.append("chipmunk/")
            targets.extend("chipmunk/" + c["script"] for c in manifest["classes"])
        else:
            targets.extend("%s/%s" % (module, c["className"]) for c in manifest["classes"])
    targets.extend("manual/" + name for name in hand_written())
    return targets


# The command that runs a process without the machine's network: a network namespace of its own
# (as root, or mapped to root in a user namespace of its own where the system lets users make one).
PRIVATE_NETWORK = ["unshare", "--net"] if os.geteuid() == 0 else ["unshare", "--net", "--map-root-user"]


def sweep_one(options, target, fraction, seed, net):
    private = target.startswith("manual/") and hand_written()[target[len("manual/"):]]["network"]
    command = (PRIVATE_NETWORK if private else []) + [
               options.runner, os.path.join(HERE, "sweep.js"), "--support", options.support,
               "--fixtures", HERE, "--generated", options.generated, "--arg", target, "--arg", str(seed),
               "--arg", repr(fraction)]
    faults, last, text, seconds, status = run_noted(command, net, "sweep-")
    if failed_case(text, "[the sweep of "):
        faults.append("the sweep's case failed")
    calls = None
    if last.startswith("done "):
        calls = int(last.split()[1])
    elif not faults:
        faults.append("the sweep did not reach its end (exit status %d)" % status)
    return faults, last, text, calls, seconds


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--support", required=True)
    parser.add_argument("--generated", required=True)
    parser.add_argument("--shard", type=int, default=1)
    parser.add_argument("--shards", type=int, default=1)
    parser.add_argument("targets", nargs="*")
    options = parser.parse_args(argv)
    # The processes run in scratch folders of their own.
    for name in ("runner", "support", "generated"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    everything = os.environ.get("ENGINE_SWEEP_ALL", "") not in ("", "0")
    fraction = 1.0 if everything else SAMPLE_FRACTION
    seed = int(os.environ.get("ENGINE_SWEEP_SEED", SEED))
    net = SAFETY_NET_SECONDS * (4 if everything else 1)

    targets = options.targets or targets_of(options.generated)[options.shard - 1::options.shards]
    if not targets:
        print("sweep: no targets (are the manifests in %s?)" % options.generated)
        return 1
    failed = 0
    total = 0
    began = time.monotonic()
    for target in targets:
        faults, last, text, calls, seconds = sweep_one(options, target, fraction, seed, net)
        if faults:
            failed += 1
            print_failure("sweep " + target, faults, "the call running", last, text)
        else:
            total += calls
            print("sweep %s: %d calls, %.1f s" % (target, calls, seconds))
        sys.stdout.flush()
    print("sweep: %d target(s), %d call(s), %d failed, %.0f s (fraction %g, seed %d)"
          % (len(targets), total, failed, time.monotonic() - began, fraction, seed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
