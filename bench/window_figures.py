#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""The game in a real window under Xvfb: processor time on the title, in play and on the
game-over screen, each against a floor measured in the same run, the share of frames that
begin in their due millisecond, how many begin more than 2 ms after it, and beside them how
late this machine wakes from a 1 ms sleep.

    bench/window_figures.py BUILD/zorvath [OTHER/zorvath ...] [--audio dummy|auto|DRIVER]
                            [--runs 1] [--cache DIR]

Each program is run in turn (A B A B ... with --runs), twice a run:
- the screens: Space pressed through the X server starts a game, the runner then stands
  still until the game ends, and the game-over screen is left up for a while;
- play: a long planned game (bench/long-play.timeline, about 2,700 frames) is recorded by
  the program on its headless backend and replayed in the window, where the play's share of
  a core and the frames that begin in their due millisecond are measured over the whole game.
- the floor: bench/window_floor.c, built here with the system's C compiler, opens the same
  window at the same scale, presents a 409 x 253 streaming texture every 40 ms and loops a
  quiet WAV at the game's mixer rate; still (the floor of the title and of the game-over
  screen) and with a few rows changing every frame (the floor of play). Each run measures
  it once each way, and each screen's share of a core is printed divided by its floor's.
Every program's runs share one cache folder (XDG_CACHE_HOME), a fresh one unless --cache
names one: a program that renders its tunes there on its first run plays them from there on
the next. The sleep overshoot is measured again at the start of every run. With --audio auto
SDL picks the driver; when the one asked for cannot open a device (no sound card), the game
and the floor both run on SDL's dummy driver, and the output says so. Figures are printed,
run by run and as medians, never judged.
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

from cpu_share import sample_cpu, share_between
from window_floor import audio_env, build_floor, choose_audio, floor_once, write_tone
from xvfb import start_xvfb

LONG_PLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "long-play.timeline")
LONG_PLAY_SEED = "82"  # the seed it was planned for
TITLE_MS = 7000      # Space goes down here
GUARD_MS = 1000      # left out at the start of each screen
LEAVE_MS = 31000     # Space goes down again on the game-over screen
SCALE = "1"          # the game's window and the floor's, at one scale
FLOOR_STILL_MS = 20000   # the still floor's run, standing for the title and the game over
FLOOR_PLAY_MS = 30000    # the changing floor's run, standing for play


def sleep_overshoot_us(samples=500):
    late = []
    for _ in range(samples):
        t = time.perf_counter_ns()
        time.sleep(0.001)
        late.append((time.perf_counter_ns() - t) / 1000 - 1000)
    late.sort()
    return statistics.median(late), late[int(len(late) * 0.99)]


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


def frames_late(frames):
    """How many frames began more than 2 ms after they were due, and the latest (ms)."""
    lates = [cur["state"]["LastTick"] - prev["state"]["LastTick"] - (41 - prev["state"]["Level"])
             for prev, cur in zip(frames, frames[1:])]
    return sum(1 for late in lates if late > 2), max(lates, default=0)


def game_env(display, audio, workdir, music, cache):
    env = audio_env(dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                         XDG_CACHE_HOME=cache), audio)
    if not music:
        env["ZORVATH_SOUNDFONT"] = os.path.join(workdir, "none.sf2")
    return env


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
    game = subprocess.Popen([program, "--scale", SCALE, "--replay", rec, "--trace", trace,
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
        "late": frames_late(frames),
        "frames": len(frames),
    }


def run_once(program, display, audio, workdir, music, cache):
    trace = os.path.join(workdir, "trace.jsonl")
    data = os.path.join(workdir, "data")
    os.makedirs(data)
    env = game_env(display, audio, workdir, music, cache)
    keys = Keyboard(display)
    began = time.monotonic()
    game = subprocess.Popen([program, "--scale", SCALE, "--seed", "1", "--games", "1",
                             "--trace", trace, "--data-dir", data],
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


COLUMNS = ("title", "play", "over")


def print_rows(rows):
    """rows: (name, figures) in the columns of the summary."""
    print(f"{'program':40} {'title %cpu':>10} {'play %cpu':>10} {'over %cpu':>10} "
          f"{'on time %':>10} {'frames':>7}")
    for name, f in rows:
        print(f"{name:40} {f['title']:10.2f} {f['play']:10.2f} {f['over']:10.2f} "
              f"{f['on_time']:10.2f} {f['frames']:7.0f}")


def over_floor(game, floor):
    return {k: game[k] / floor[k] if floor[k] > 0 else float("nan") for k in COLUMNS}


def print_ratios(name, ratios):
    print(f"{name:40} " + " ".join(f"{ratios[k]:10.2f}" for k in COLUMNS))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("programs", nargs="+")
    ap.add_argument("--audio", default="dummy",
                    help="SDL_AUDIODRIVER for the runs, or auto for SDL's own choice")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--no-music", action="store_true",
                    help="name a soundfont that is not there, to see what the music costs")
    ap.add_argument("--cache", help="the runs' XDG_CACHE_HOME (a fresh folder per program "
                    "unless given)")
    args = ap.parse_args()
    for g in args.programs:
        if not os.access(g, os.X_OK) or os.path.isdir(g):
            print(f"window_figures.py: {g} is not a program that can be run",
                  file=sys.stderr)
            return 1
    try:
        return measure(args)
    except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
        print(f"window_figures.py: {e}", file=sys.stderr)
        return 1


def measure(args):
    median, p99 = sleep_overshoot_us()
    print(f"sleep overshoot of a 1 ms sleep: median {median:.0f} us, 99th percentile {p99:.0f} us")
    caches = tempfile.TemporaryDirectory()
    floor = build_floor(caches.name)
    wav = os.path.join(caches.name, "tone.wav")
    write_tone(wav)
    audio, said = choose_audio(floor, args.audio)
    print(said)
    xvfb, display = start_xvfb()
    results = {p: [] for p in args.programs}
    floors = []
    overshoots = []
    floor_name = "window floor"
    try:
        for run in range(args.runs):
            overshoots.append(sleep_overshoot_us())
            still = floor_once(floor, display, audio, wav, True, FLOOR_STILL_MS, SCALE,
                               GUARD_MS * 2)
            moving = floor_once(floor, display, audio, wav, False, FLOOR_PLAY_MS, SCALE,
                                GUARD_MS * 2)
            f = {"title": still["share"], "over": still["share"], "play": moving["share"],
                 "on_time": moving["on_time"], "frames": moving["frames"]}
            floors.append(f)
            print(f"  run {run + 1} floor: still {still['share']:.2f} changing "
                  f"{moving['share']:.2f} on time {moving['on_time']:.2f}", file=sys.stderr)
            for i, p in enumerate(args.programs):
                cache = args.cache or os.path.join(caches.name, str(i))
                with tempfile.TemporaryDirectory() as work:
                    r = run_once(os.path.abspath(p), display, audio, work,
                                 not args.no_music, cache)
                with tempfile.TemporaryDirectory() as work:
                    r.update(play_once(os.path.abspath(p), display, audio, work,
                                       not args.no_music, cache))
                results[p].append(r)
                print(f"  run {run + 1} {p}: title {r['title']:.2f} play {r['play']:.2f} "
                      f"over {r['over']:.2f} on time {r['on_time']:.2f}; frames begun more "
                      f"than 2 ms late {r['late'][0]}, the latest {r['late'][1]} ms",
                      file=sys.stderr)
            med, p99 = overshoots[-1]
            print(f"run {run + 1}: sleep overshoot of a 1 ms sleep: median {med:.0f} us, "
                  f"99th percentile {p99:.0f} us")
            print_rows([(floor_name, f)] + [(p, results[p][-1]) for p in args.programs])
            for p in args.programs:
                print_ratios(f"{p} / floor", over_floor(results[p][-1], f))
    finally:
        xvfb.terminate()
        xvfb.wait()
        caches.cleanup()
    print(f"medians of {args.runs} runs; the floor's title and game over are its still run, "
          f"its play and on time its changing run")
    print(f"sleep overshoot of a 1 ms sleep over the runs: median "
          f"{statistics.median(o[0] for o in overshoots):.0f} us, 99th percentile "
          f"{statistics.median(o[1] for o in overshoots):.0f} us")
    floor_med = {k: statistics.median(f[k] for f in floors) for k in floors[0]}
    rows = [(floor_name, floor_med)]
    for p, rs in results.items():
        rows.append((p, {k: statistics.median(r[k] for r in rs) for k in rs[0] if k != "late"}))
    print_rows(rows)
    for p, rs in results.items():
        print(f"{p}: frames begun more than 2 ms after they were due, over the runs: "
              f"{sum(r['late'][0] for r in rs)} of {sum(r['frames'] - 1 for r in rs)}, "
              f"the latest {max(r['late'][1] for r in rs)} ms")
    for p, rs in results.items():
        # Each run's ratio is taken within the run, against its own floor, then the median.
        ratios = [over_floor(r, f) for r, f in zip(rs, floors)]
        print_ratios(f"{p} / floor",
                     {k: statistics.median(x[k] for x in ratios) for k in COLUMNS})
    if len(args.programs) == 2:
        ra = {k: statistics.median(r[k] for r in results[args.programs[0]]) /
              max(statistics.median(r[k] for r in results[args.programs[1]]), 1e-9)
              for k in COLUMNS}
        print("first / second: " + ", ".join(f"{k} {v:.2f}" for k, v in ra.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
