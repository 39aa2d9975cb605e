"""The environment the app checks run engine-play in: no sound card assumed (OpenAL's null
device), the game's saved data in the check's own folder rather than the home, SDL free to pick
the video driver the program asks for, and the sanitizer builds' suppressions of system-library
leaks that are not the engine's."""

import os


def play_environment(data_home):
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    env["ALSOFT_DRIVERS"] = "null"
    env["XDG_DATA_HOME"] = data_home
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = ":".join(filter(None, ["suppressions=" + suppressions, env.get("LSAN_OPTIONS")]))
    return env
