#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""Start-up of the game beside a bare SDL window, in one run under Xvfb: the time from
launching each program to its first picture presented (the game's title, the bare
program's blue window), over several runs taken in turn.

    bench/startup.py BUILD/zorvath [OTHER/zorvath ...] [--runs 15] [--audio dummy]

The bare program is built here from bench/bare_window.c with the system's C compiler.
Figures are printed, never judged.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb

HERE = os.path.dirname(os.path.abspath(__file__))


def build_bare(workdir):
    out = os.path.join(workdir, "bare_window")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True,
                           capture_output=True, text=True).stdout
    subprocess.run(["cc", "-O2", "-o", out, os.path.join(HERE, "bare_window.c")] +
                   shlex.split(flags), check=True)
    return out




def time_to_picture(argv, env, marker):
    """Milliseconds from launch to the line that says the first picture is presented."""
    began = time.perf_counter()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    ms = float("nan")
    for line in p.stderr:
        if marker in line:
            ms = (time.perf_counter() - began) * 1000
            break
    p.terminate()
    p.wait()
    return ms


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("games", nargs="+")
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--audio", default="dummy", help="SDL_AUDIODRIVER for the game")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        bare = build_bare(work)
        xvfb, display = start_xvfb()
        try:
            env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                       SDL_AUDIODRIVER=args.audio)
            game_ms = {g: [] for g in args.games}
            bare_ms = []
            data = os.path.join(work, "data")
            os.makedirs(data)

            def argv(g):
                return [os.path.abspath(g), "--scale", "1", "--startup-time", "--data-dir", data]

            for g in args.games:
                time_to_picture(argv(g), env, "title on screen")  # warm the file cache
            time_to_picture([bare], env, "drawn")
            for _ in range(args.runs):
                for g in args.games:
                    game_ms[g].append(time_to_picture(argv(g), env, "title on screen"))
                bare_ms.append(time_to_picture([bare], env, "drawn"))
        finally:
            xvfb.terminate()
            xvfb.wait()
    print(f"launch to first picture, {args.runs} runs in turn (min / median / max, ms):")
    print(f"  bare window {min(bare_ms):7.1f} {statistics.median(bare_ms):7.1f} {max(bare_ms):7.1f}")
    for g, ms in game_ms.items():
        ratios = sorted(a / b for a, b in zip(ms, bare_ms))
        print(f"  {g}: {min(ms):7.1f} {statistics.median(ms):7.1f} {max(ms):7.1f}; "
              f"game / bare, run by run: {ratios[0]:.2f} {statistics.median(ratios):.2f} "
              f"{ratios[-1]:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
