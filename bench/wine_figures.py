#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""The Windows build under Wine beside the Linux build, both in a window on one Xvfb: the
zip's size, start-up to the title and the processor time of a game driven by Space.

    bench/wine_figures.py LINUX/zorvath WINDOWS/zorvath.exe [--zip ZIP] [--runs 5]
                          [--play-s 20]

- start-up: launch to the title's top band (0x0005FF at the picture's (200, 3)) on the X
  server's screen, watched as bench/startup.py does, runs taken in turn after a first start
  of each that warms the file cache (and the Wine prefix, a fresh one of this run's own whose
  server stays up, and the Linux build's rendered tunes); beside it the line the program itself prints with
  --startup-time.
- play: each program's window gets Space every second for --play-s seconds from its title
  on (a jump in play, and a new game after a death); its share of a core over that time, from
  /proc/PID/stat's utime + stime. Under Wine the game's own process is counted and, apart,
  every other process of the prefix (wineserver, services, the desktop's explorer).
Both play with sound: the Linux build on SDL's dummy driver, Wine on ALSA's null device.
Figures are printed, never judged.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

from cpu_share import cpu_seconds
from startup import Screen, rendered, spread, stop
from window_figures import Keyboard
from xvfb import start_xvfb

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
TITLE_WAIT_S = 60  # Wine's first start makes the prefix


def prefix_processes(prefix, but):
    """The pids of the processes running in the Wine prefix, leaving out `but`."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == but:
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if b"WINEPREFIX=" + prefix.encode() in env:
            found.append(int(name))
    return found


def cpu_of(pids):
    total = 0.0
    for pid in pids:
        try:
            total += cpu_seconds(pid)
        except OSError:
            pass
    return total


def said_startup(text):
    m = re.search(r"title on screen after ([0-9.]+) ms", text)
    return float(m.group(1)) if m else float("nan")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("linux")
    ap.add_argument("windows")
    ap.add_argument("--zip")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--play-s", type=float, default=20)
    args = ap.parse_args()
    for program in (args.linux, args.windows):
        if not os.path.isfile(program):
            print(f"wine_figures.py: {program} is not a file", file=sys.stderr)
            return 1
    if not os.access(WINE, os.X_OK):
        print(f"wine_figures.py: no Wine at {WINE}", file=sys.stderr)
        return 1
    if args.zip:
        size = os.path.getsize(args.zip)
        print(f"zip: {args.zip}: {size} bytes ({size / 2**20:.1f} MiB)")
    try:
        return measure(args)
    except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
        print(f"wine_figures.py: {e}", file=sys.stderr)
        return 1


def measure(args):
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        home = os.path.join(work, "home")
        os.makedirs(home)
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default {\n  type null\n}\n")
        xvfb, display = start_xvfb()
        screen = keys = None
        try:
            screen = Screen(display)
            keys = Keyboard(display)
            base = dict(os.environ, DISPLAY=display)
            envs = {
                "linux": dict(base, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                              XDG_CACHE_HOME=os.path.join(work, "cache")),
                "wine": dict(base, WINEPREFIX=prefix, WINEDEBUG="-all", HOME=home,
                             WINEDLLOVERRIDES="winemenubuilder.exe=d"),
            }
            argvs = {
                "linux": [os.path.abspath(args.linux)],
                "wine": [WINE, os.path.abspath(args.windows)],
            }
            data = {side: os.path.join(work, "data-" + side) for side in envs}
            for d in data.values():
                os.makedirs(d)

            def argv(side, *more):
                return argvs[side] + ["--scale", "1", "--language", "en", "--data-dir",
                                      data[side], *more]

            # Wine's server stays up through the run, as Windows does between programs.
            os.makedirs(prefix)
            subprocess.run([WINESERVER, "-p"], env=envs["wine"], check=True)
            # First starts: the prefix, the file cache, the Linux build's tune.
            for side in envs:
                began = time.monotonic()
                p = subprocess.Popen(argv(side), env=envs[side], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
                while p.poll() is None and not screen.title_shown() and \
                        time.monotonic() - began < TITLE_WAIT_S:
                    time.sleep(0.05)
                if side == "linux":
                    tunes = os.path.join(work, "cache", "zorvath")
                    while p.poll() is None and not rendered(tunes) and \
                            time.monotonic() - began < TITLE_WAIT_S:
                        time.sleep(0.1)
                    time.sleep(0.5)
                stop(p, screen)

            seen = {side: [] for side in envs}
            said = {side: [] for side in envs}
            for _ in range(args.runs):
                for side in envs:
                    out = os.path.join(work, "said.txt")
                    with open(out, "w") as err:
                        ms, p = time_to_picture_said(argv(side, "--startup-time"), envs[side],
                                                     screen, err)
                    stop(p, screen)
                    seen[side].append(ms)
                    with open(out, errors="replace") as f:
                        said[side].append(said_startup(f.read()))
            print(f"launch to the title on the X server's screen, {args.runs} runs in turn "
                  f"(ms: min, lower quartile, median, upper quartile, max):")
            for side in envs:
                print(f"  {side:6} seen {spread([m for m in seen[side] if m == m])}")
                print(f"  {side:6} said {spread([m for m in said[side] if m == m])} "
                      f"(--startup-time)")

            print(f"share of a core with Space every second for {args.play_s:.0f} s from the "
                  f"title (utime + stime):")
            for side in envs:
                p = subprocess.Popen(argv(side, "--seed", "1"), env=envs[side],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                began = time.monotonic()
                while p.poll() is None and not screen.title_shown() and \
                        time.monotonic() - began < TITLE_WAIT_S:
                    time.sleep(0.05)
                time.sleep(1)
                others = prefix_processes(prefix, p.pid) if side == "wine" else []
                t0, c0, o0 = time.monotonic(), cpu_seconds(p.pid), cpu_of(others)
                presses = 0
                while time.monotonic() - t0 < args.play_s and p.poll() is None:
                    keys.space(1)
                    time.sleep(0.15)
                    keys.space(0)
                    presses += 1
                    time.sleep(0.85)
                t1, c1, o1 = time.monotonic(), cpu_seconds(p.pid), cpu_of(others)
                stop(p, screen)
                line = f"  {side:6} the game {100 * (c1 - c0) / (t1 - t0):5.1f} %"
                if side == "wine":
                    line += (f"; the prefix's {len(others)} other processes "
                             f"{100 * (o1 - o0) / (t1 - t0):5.1f} %")
                print(line + f" ({presses} presses)")
        finally:
            subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                           stderr=subprocess.DEVNULL)
            if keys:
                keys.close()
            if screen:
                screen.close()
            xvfb.terminate()
            xvfb.wait()
    return 0


def time_to_picture_said(argv, env, screen, err):
    """time_to_picture, with the program's stderr kept in `err`."""
    began = time.perf_counter()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=err)
    while p.poll() is None and time.perf_counter() - began < TITLE_WAIT_S:
        if screen.title_shown():
            return (time.perf_counter() - began) * 1000, p
        time.sleep(0.0005)
    return float("nan"), p


if __name__ == "__main__":
    sys.exit(main())
