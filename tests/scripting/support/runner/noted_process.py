"""One script of the tiers that run each case in a process of its own (the sweep, the
re-entrancy tier): the process, its safety net, the note the script writes before each step, and
the faults its end shows."""

import os
import signal
import subprocess
import tempfile
import time

SANITIZER_TEXTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ERROR: UndefinedBehaviorSanitizer", "AddressSanitizer:DEADLYSIGNAL")


def run_noted(command, net, prefix):
    """Runs `command` (given `--note FILE` here) in a scratch folder of its own until it ends or
    `net` seconds pass, when it is ended with SIGTERM (and SIGKILL a minute later); returns
    (faults, the last note, the output, seconds). The faults are a signal, a sanitizer report and
    the safety net; the caller adds what its script's own end says."""
    with tempfile.TemporaryDirectory(prefix=prefix) as scratch:
        note = os.path.join(scratch, "note")
        started = time.monotonic()
        process = subprocess.Popen(command + ["--note", note], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, cwd=scratch, start_new_session=True)
        hung = False
        try:
            output, _ = process.communicate(timeout=net)
        except subprocess.TimeoutExpired:
            hung = True
            process.send_signal(signal.SIGTERM)
            try:
                output, _ = process.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                output, _ = process.communicate()
        seconds = time.monotonic() - started
        try:
            with open(note, encoding="utf-8", errors="replace") as f:
                last = f.read()
        except OSError:
            last = ""
    text = output.decode("utf-8", errors="replace")
    faults = []
    if hung:
        faults.append("still running after the safety net of %d s" % net)
    if process.returncode < 0:
        faults.append("killed by signal %d" % -process.returncode)
    if any(t in text for t in SANITIZER_TEXTS):
        faults.append("a sanitizer report")
    return faults, last, text, seconds, process.returncode


def failed_case(text, marker):
    """Whether the script reported a failed case whose name holds `marker` (the runner's own checks
    at teardown, such as objects a call left alive, are not what these tiers look for)."""
    return any(line.startswith("FAIL ") and marker in line for line in text.splitlines())


def print_failure(what, faults, step, last, text):
    """Prints a failed case: `what` and its faults, the step it was running (`step` names what the
    note holds), and the sanitizer's report where there is one, else the end of its output."""
    print("FAIL %s: %s" % (what, "; ".join(faults)))
    print("    %s: %s" % (step, last or "(none noted)"))
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if any(t in line for t in SANITIZER_TEXTS)), None)
    shown = lines[start:start + 60] if start is not None else lines[-40:]
    print("    %s:" % ("the report" if start is not None else "the end of its output"))
    for line in shown:
        print("    | " + (line if len(line) <= 200 else line[:200] + "..."))
