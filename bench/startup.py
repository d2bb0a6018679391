#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""Start-up of the game beside a bare SDL window, in one run under Xvfb: the time from
launching each program until its first picture is on the X server's screen (the game's
title, the bare program's blue window), over several runs taken in turn.

    bench/startup.py BUILD/zorvath [OTHER/zorvath ...] [--runs 25] [--audio dummy]

The screen is watched as a player's eye would, not through what the program says: the root
window's pixel at the picture's (200, 3), where the title's top band is 0x0005FF and the bare
window is that blue all over, is read through Xlib every millisecond or so until it turns
that colour, at the place of whichever shown window covers it. The bare program is built
here from bench/bare_window.c with the system's C compiler, and timed twice: as it is, and
with XCOMPOSEFILE naming no file, which spares it the parse of the locale's compose table
as the game spares itself (it reads no text); the game is compared with both. The game
keeps its tunes in a cache folder of this run's own, filled by a first run left up until
its title tune is rendered, so that every timed start is a returning player's. Figures are
printed, never judged.
"""
import argparse
import ctypes
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURE_W, PICTURE_H = 409, 253
TITLE_POINT = (200, 3)   # in the title's top band
TITLE_BLUE = 0x0005FF
GIVE_UP_S = 20           # a picture not seen by then counts as never seen
WARM_UP_S = 60           # the longest the first run waits for its tune to be rendered


def build_bare(workdir):
    out = os.path.join(workdir, "bare_window")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True,
                           capture_output=True, text=True).stdout
    subprocess.run(["cc", "-O2", "-o", out, os.path.join(HERE, "bare_window.c")] +
                   shlex.split(flags), check=True)
    return out


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF
# A window may be gone between listing it and asking about it; Xlib's own handler would end
# this program for that.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Screen:
    """The X server's screen, read as the player sees it."""

    def __init__(self, display):
        x = self.x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 3 + [
            ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(WindowAttributes)]
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XDestroyImage.argtypes = [ctypes.c_void_p]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.ignore = ERROR_HANDLER(lambda d, e: 0)  # kept: Xlib holds only the pointer
        x.XSetErrorHandler(self.ignore)
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open the display " + display)
        self.root = x.XDefaultRootWindow(self.d)

    def title_points(self):
        """Where (200, 3) of the picture is on the screen, for each window shown."""
        r, p = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        n = ctypes.c_uint()
        if not self.x.XQueryTree(self.d, self.root, ctypes.byref(r), ctypes.byref(p),
                                 ctypes.byref(children), ctypes.byref(n)):
            return []
        points = []
        for i in range(n.value):
            a = WindowAttributes()
            if not self.x.XGetWindowAttributes(self.d, children[i], ctypes.byref(a)) or \
                    a.map_state != IS_VIEWABLE:
                continue
            # The picture sits at the largest whole scale that fits, in the middle.
            scale = min(a.width // PICTURE_W, a.height // PICTURE_H)
            if scale < 1:
                continue
            left = a.x + a.border_width + (a.width - PICTURE_W * scale) // 2
            top = a.y + a.border_width + (a.height - PICTURE_H * scale) // 2
            points.append((left + TITLE_POINT[0] * scale + scale // 2,
                           top + TITLE_POINT[1] * scale + scale // 2))
        if children:
            self.x.XFree(children)
        return points

    def pixel(self, x, y):
        image = self.x.XGetImage(self.d, self.root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        value = self.x.XGetPixel(image, 0, 0) & 0xFFFFFF
        self.x.XDestroyImage(image)
        return value

    def title_shown(self):
        return any(self.pixel(x, y) == TITLE_BLUE for x, y in self.title_points())

    def close(self):
        self.x.XCloseDisplay(self.d)


def time_to_picture(argv, env, screen):
    """Milliseconds from launch until the picture is on the screen, and the process (still
    running unless it ended first). NaN when it was not seen."""
    began = time.perf_counter()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while p.poll() is None and time.perf_counter() - began < GIVE_UP_S:
        if screen.title_shown():
            return (time.perf_counter() - began) * 1000, p
        time.sleep(0.0005)
    return float("nan"), p


def stop(p, screen):
    """Ends the program and waits until the server has taken its window away, so that the
    next program's screen is not mistaken for it."""
    if p.poll() is None:
        p.terminate()
    p.wait()
    began = time.monotonic()
    while screen.title_points() and time.monotonic() - began < GIVE_UP_S:
        time.sleep(0.005)


def rendered(folder):
    """True once the folder holds a rendering and its checksum, and nothing half written."""
    try:
        names = os.listdir(folder)
    except OSError:
        return False
    return len(names) >= 2 and not any(".part" in n for n in names)


def spread(ms):
    """min, quartiles and max as printed figures."""
    if len(ms) < 2:
        return "  (too few pictures seen)"
    q = statistics.quantiles(ms, n=4, method="inclusive")
    return " ".join(f"{v:7.1f}" for v in (min(ms), q[0], q[1], q[2], max(ms)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("games", nargs="+")
    ap.add_argument("--runs", type=int, default=25)
    ap.add_argument("--audio", default="dummy", help="SDL_AUDIODRIVER for the game")
    args = ap.parse_args()
    for g in args.games:
        if not os.access(g, os.X_OK) or os.path.isdir(g):
            print(f"startup.py: {g} is not a program that can be run",
                  file=sys.stderr)
            return 1
    try:
        return measure(args)
    except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
        print(f"startup.py: {e}", file=sys.stderr)
        return 1


def measure(args):
    with tempfile.TemporaryDirectory() as work:
        bare = build_bare(work)
        xvfb, display = start_xvfb()
        screen = None
        try:
            screen = Screen(display)
            env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                       SDL_AUDIODRIVER=args.audio)
            game_ms = [[] for _ in args.games]  # by place, as a build may be named twice
            bare_ms = []
            no_compose = dict(env, XCOMPOSEFILE="/dev/null/no-compose-table")  # as the game
            no_compose_ms = []
            data = os.path.join(work, "data")
            os.makedirs(data)

            def game_env(i):
                return dict(env, XDG_CACHE_HOME=os.path.join(work, f"cache{i}"))

            def argv(g):
                return [os.path.abspath(g), "--scale", "1", "--data-dir", data]

            # The first start warms the file cache and renders the title tune.
            for i, g in enumerate(args.games):
                ms, p = time_to_picture(argv(g), game_env(i), screen)
                began = time.monotonic()
                tunes = os.path.join(work, f"cache{i}", "zorvath")
                while p.poll() is None and not rendered(tunes) and \
                        time.monotonic() - began < WARM_UP_S:
                    time.sleep(0.1)
                time.sleep(0.5)  # the checksum is written after the rendering
                stop(p, screen)
                if ms != ms and p.returncode not in (None, -15):
                    raise RuntimeError(f"{g} ended with status {p.returncode} before its "
                                       f"title was seen")
                if ms != ms:
                    raise RuntimeError(f"{g}: its title was not seen within {GIVE_UP_S} s")
                if not rendered(tunes):
                    print(f"{g}: no tune rendered into the cache in {WARM_UP_S} s; its starts "
                          f"are timed without one", file=sys.stderr)
            stop(time_to_picture([bare], env, screen)[1], screen)
            for _ in range(args.runs):
                for i, g in enumerate(args.games):
                    ms, p = time_to_picture(argv(g), game_env(i), screen)
                    stop(p, screen)
                    game_ms[i].append(ms)
                for floor_env, floor_ms in ((env, bare_ms), (no_compose, no_compose_ms)):
                    ms, p = time_to_picture([bare], floor_env, screen)
                    stop(p, screen)
                    floor_ms.append(ms)
        finally:
            if screen:
                screen.close()
            xvfb.terminate()
            xvfb.wait()
    floors = [("bare window", bare_ms), ("bare window, no compose table", no_compose_ms)]
    for name, ms in floors + list(zip(args.games, game_ms)):
        n = sum(m != m for m in ms)
        if n:
            print(f"{name}: picture not seen within {GIVE_UP_S} s in {n} runs (left out)")
    print(f"launch to the first picture on the X server's screen, {args.runs} runs in turn "
          f"(ms: min, lower quartile, median, upper quartile, max):")
    floor_medians = []
    for name, ms in floors:
        seen = [m for m in ms if m == m]
        print(f"  {name:40} {spread(seen)}")
        floor_medians.append(statistics.median(seen) if seen else float("nan"))
    for g, ms in zip(args.games, game_ms):
        seen = [m for m in ms if m == m]
        print(f"  {g:40} {spread(seen)}")
        if seen:
            median = statistics.median(seen)
            print(f"  {'':40} median / the bare window's {median / floor_medians[0]:.2f}, "
                  f"/ without its compose table {median / floor_medians[1]:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
