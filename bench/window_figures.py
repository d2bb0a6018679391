#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""The game in a real window under Xvfb: processor time on the title, in play and on the
game-over screen, the share of frames that begin in their due millisecond, and beside them
how late this machine wakes from a 1 ms sleep.

    bench/window_figures.py BUILD/zorvath [OTHER/zorvath ...] [--audio dummy] [--runs 1]
                            [--cache DIR]

Each program is run in turn (A B A B ... with --runs), twice a run:
- the screens: Space pressed through the X server starts a game, the runner then stands
  still until the game ends, and the game-over screen is left up for a while;
- play: a long planned game (bench/long-play.timeline, about 2,700 frames) is recorded by
  the program on its headless backend and replayed in the window, where the play's share of
  a core and the frames that begin in their due millisecond are measured over the whole game.
Every program's runs share one cache folder (XDG_CACHE_HOME), a fresh one unless --cache
names one: a program that renders its tunes there on its first run plays them from there on
the next. Figures are printed, run by run and as medians, never judged.
"""
import argparse
import ctypes
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb

TICK = os.sysconf("SC_CLK_TCK")
LONG_PLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "long-play.timeline")
LONG_PLAY_SEED = "82"  # the seed it was planned for
TITLE_MS = 7000      # Space goes down here
GUARD_MS = 1000      # left out at the start of each screen
LEAVE_MS = 31000     # Space goes down again on the game-over screen


def sleep_overshoot_us(samples=500):
    late = []
    for _ in range(samples):
        t = time.perf_counter_ns()
        time.sleep(0.001)
        late.append((time.perf_counter_ns() - t) / 1000 - 1000)
    late.sort()
    return statistics.median(late), late[int(len(late) * 0.99)]




def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def read_trace(path):
    events = []
    with open(path) as f:
        for line in f:
            try:
                events.append(json.loads(line))
            except ValueError:
                pass  # the last line may be half written
    return events


class Keyboard:
    """Space pressed and let go through the X server, as a player would."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 3 + [
            ctypes.POINTER(ctypes.c_uint)]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(ctypes.c_char_p)]
        self.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_ulong]
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open the display " + display)

    def game_window(self):
        root = self.x.XDefaultRootWindow(self.d)
        r, p = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        n = ctypes.c_uint()
        self.x.XQueryTree(self.d, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children),
                          ctypes.byref(n))
        for i in range(n.value):
            name = ctypes.c_char_p()
            if self.x.XFetchName(self.d, children[i], ctypes.byref(name)) and name.value and \
                    name.value.startswith(b"Zorvath"):
                return children[i]
        return 0

    def space(self, down):
        w = self.game_window()
        if w:
            self.x.XSetInputFocus(self.d, w, 2, 0)  # RevertToParent, CurrentTime
        self.xtst.XTestFakeKeyEvent(self.d, self.x.XKeysymToKeycode(self.d, 0x20), down, 0)
        self.x.XFlush(self.d)

    def close(self):
        self.x.XCloseDisplay(self.d)


def frames_on_time(frames):
    """Of the frames after the first, the share that began one period after the one before."""
    on_time = 0
    for prev, cur in zip(frames, frames[1:]):
        period = 41 - prev["state"]["Level"]
        on_time += cur["state"]["LastTick"] - prev["state"]["LastTick"] == period
    return 100.0 * on_time / max(len(frames) - 1, 1)


def game_env(display, audio, workdir, music, cache):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER=audio,
               XDG_CACHE_HOME=cache)
    if not music:
        env["ZORVATH_SOUNDFONT"] = os.path.join(workdir, "none.sf2")
    return env


def share_between(samples, t0, t1):
    """Per cent of a core spent between t0 and t1 ms, from (ms, cpu seconds) samples."""
    inside = [s for s in samples if t0 <= s[0] <= t1]
    if len(inside) < 2:
        return float("nan")
    (a, ca), (b, cb) = inside[0], inside[-1]
    return 100.0 * (cb - ca) / ((b - a) / 1000)


def sample_cpu(game, began, done):
    """(ms since launch, cpu seconds) every 50 ms until the game ends or done(ms, count)."""
    samples = []
    while game.poll() is None:
        time.sleep(0.05)
        now_ms = (time.monotonic() - began) * 1000
        try:
            samples.append((now_ms, cpu_seconds(game.pid)))
        except OSError:
            break
        if done(now_ms, len(samples)):
            break
    return samples


def trace_has_death(path):
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 65536))
            return b'"ev":"die"' in f.read()
    except OSError:
        return False


def play_once(program, display, audio, workdir, music, cache):
    """The long planned game, replayed in the window: play's share of a core and on time."""
    rec = os.path.join(workdir, "play.rec")
    subprocess.run([program, "--headless", "--seed", LONG_PLAY_SEED, "--games", "1", "--input",
                    LONG_PLAY, "--record", rec, "--data-dir", os.path.join(workdir, "rec-data")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    trace = os.path.join(workdir, "play.jsonl")
    data = os.path.join(workdir, "play-data")
    os.makedirs(data)
    began = time.monotonic()
    game = subprocess.Popen([program, "--scale", "1", "--replay", rec, "--trace", trace,
                             "--data-dir", data],
                            env=game_env(display, audio, workdir, music, cache),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        samples = sample_cpu(game, began, lambda now_ms, n: (
            n % 20 == 0 and trace_has_death(trace) or now_ms > 400000))
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
        game.wait()
    events = read_trace(trace)
    start = next((e["t"] for e in events if e.get("ev") == "start"), 0)
    died_at = next((e["t"] for e in events if e.get("ev") == "die"), None)
    frames = [e for e in events if e.get("ev") == "frame"]
    print(f"  {os.path.basename(program)}: long game from {start} ms to {died_at} ms, "
          f"{len(frames)} frames", file=sys.stderr)
    return {
        "play": share_between(samples, start + GUARD_MS, (died_at or start) - 200),
        "on_time": frames_on_time(frames),
        "frames": len(frames),
    }


def run_once(program, display, audio, workdir, music, cache):
    trace = os.path.join(workdir, "trace.jsonl")
    data = os.path.join(workdir, "data")
    os.makedirs(data)
    env = game_env(display, audio, workdir, music, cache)
    keys = Keyboard(display)
    began = time.monotonic()
    game = subprocess.Popen([program, "--scale", "1", "--seed", "1", "--games", "1", "--trace", trace,
                             "--data-dir", data],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Space at TITLE_MS starts the game; standing still, the runner is done for by the
    # time the gauge runs out, well before LEAVE_MS, when Space leaves the game-over screen
    # and the program ends (it was started for one game).
    presses = [(TITLE_MS, True), (TITLE_MS + 300, False), (LEAVE_MS, True), (LEAVE_MS + 300, False)]

    def press_due(now_ms, n):
        while presses and now_ms >= presses[0][0]:
            keys.space(presses.pop(0)[1])
        return now_ms > LEAVE_MS + 20000

    try:
        samples = sample_cpu(game, began, press_due)
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
        game.wait()
        keys.close()
    events = read_trace(trace)
    start = next((e["t"] for e in events if e.get("ev") == "start"), TITLE_MS)
    died_at = next((e["t"] for e in events if e.get("ev") == "die"), None)

    def share(t0, t1):
        return share_between(samples, t0, t1)

    print(f"  {os.path.basename(program)}: title until {start} ms, died at {died_at} ms, "
          f"{len(samples)} samples", file=sys.stderr)
    return {
        "title": share(GUARD_MS * 2, start - 200),
        "over": share((died_at or 0) + GUARD_MS * 2, LEAVE_MS - 200),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("programs", nargs="+")
    ap.add_argument("--audio", default="dummy", help="SDL_AUDIODRIVER for the runs")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--no-music", action="store_true",
                    help="name a soundfont that is not there, to see what the music costs")
    ap.add_argument("--cache", help="the runs' XDG_CACHE_HOME (a fresh folder per program "
                    "unless given)")
    args = ap.parse_args()
    median, p99 = sleep_overshoot_us()
    print(f"sleep overshoot of a 1 ms sleep: median {median:.0f} us, 99th percentile {p99:.0f} us")
    xvfb, display = start_xvfb()
    results = {p: [] for p in args.programs}
    caches = tempfile.TemporaryDirectory()
    try:
        for run in range(args.runs):
            for i, p in enumerate(args.programs):
                cache = args.cache or os.path.join(caches.name, str(i))
                with tempfile.TemporaryDirectory() as work:
                    r = run_once(os.path.abspath(p), display, args.audio, work,
                                 not args.no_music, cache)
                with tempfile.TemporaryDirectory() as work:
                    r.update(play_once(os.path.abspath(p), display, args.audio, work,
                                       not args.no_music, cache))
                results[p].append(r)
                print(f"  run {run + 1} {p}: title {r['title']:.2f} play {r['play']:.2f} "
                      f"over {r['over']:.2f} on time {r['on_time']:.2f}", file=sys.stderr)
    finally:
        xvfb.terminate()
        xvfb.wait()
        caches.cleanup()
    print(f"{'program':40} {'title %cpu':>10} {'play %cpu':>10} {'over %cpu':>10} "
          f"{'on time %':>10} {'frames':>7}")
    for p, rs in results.items():
        med = {k: statistics.median(r[k] for r in rs) for k in rs[0]}
        print(f"{p:40} {med['title']:10.2f} {med['play']:10.2f} {med['over']:10.2f} "
              f"{med['on_time']:10.2f} {med['frames']:7.0f}")
    if len(args.programs) == 2:
        a, b = (statistics.median(r["title"] for r in results[p]) for p in args.programs)
        ra = {k: statistics.median(r[k] for r in results[args.programs[0]]) /
              max(statistics.median(r[k] for r in results[args.programs[1]]), 1e-9)
              for k in ("title", "play", "over")}
        print("first / second: " + ", ".join(f"{k} {v:.2f}" for k, v in ra.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
