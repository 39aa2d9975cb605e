"""How the python peers end: each runs until its standard input closes. The test that starts a
peer holds the other end of that pipe for as long as it needs the peer (nettest::Peer), so the
peer ends with it, however the test ends, and never while the test still runs, however slowly.
Run by hand, a peer ends at the end of its input (Ctrl-D)."""
import os
import sys
import threading


def end_with_input():
    """Ends the process, from a thread of its own, once standard input reaches its end."""

    def watch():
        try:
            sys.stdin.buffer.read()
        finally:
            os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
