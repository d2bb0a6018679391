# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""The floor of the window benchmarks: bench/window_floor.c built with the system's C
compiler, the tone it loops, the choice of a sound driver for it and the game, and one run
of it with its share of a core."""
import math
import os
import shlex
import signal
import subprocess
import sys
import time
import wave

from cpu_share import sample_cpu, share_between

HERE = os.path.dirname(os.path.abspath(__file__))
# The game opens its audio device at 44.1 kHz, 16-bit stereo, and renders its tunes at that rate.
TUNE_RATE = 44100


def build_floor(workdir):
    out = os.path.join(workdir, "window_floor")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"],
                           check=True, capture_output=True, text=True).stdout
    subprocess.run(["cc", "-O2", "-o", out, os.path.join(HERE, "window_floor.c")] +
                   shlex.split(flags), check=True)
    return out


def write_tone(path, seconds=4):
    """A quiet 440 Hz tone, a whole number of cycles long so that it loops without a click."""
    frames = TUNE_RATE * seconds
    one = bytearray()
    for i in range(frames):
        v = int(1500 * math.sin(2 * math.pi * 440 * i / TUNE_RATE))
        one += v.to_bytes(2, "little", signed=True) * 2
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(TUNE_RATE)
        w.writeframes(bytes(one))


def audio_env(env, audio):
    """`env` with SDL_AUDIODRIVER set to `audio`, or unset when SDL is to choose (None)."""
    env = dict(env)
    env.pop("SDL_AUDIODRIVER", None)
    if audio is not None:
        env["SDL_AUDIODRIVER"] = audio
    return env


def choose_audio(floor, asked):
    """The driver for every run (None: SDL's choice) and a line saying what was chosen."""
    if asked == "dummy":
        return "dummy", "audio: SDL_AUDIODRIVER=dummy for the game and the floor, as asked"
    audio = None if asked == "auto" else asked
    probe = subprocess.run([floor, "--probe-audio"], env=audio_env(os.environ, audio),
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    said = [line for line in probe.stderr.splitlines() if line.startswith("window_floor:")]
    if probe.returncode == 0:
        driver = said[-1].rsplit(" ", 1)[-1] if said else "?"
        return audio, f"audio: SDL's {driver} driver for the game and the floor"
    why = said[-1].split(": ", 1)[-1] if said else f"the probe ended with {probe.returncode}"
    why = why.removeprefix("no sound: ")
    return "dummy", (f"audio: no sound card ({why}): SDL_AUDIODRIVER=dummy for the game "
                     f"and the floor")


def floor_once(floor, display, audio, wav, still, length_ms, scale, guard_ms):
    """The floor left up for length_ms: its share of a core past the guard, and on time."""
    env = audio_env(dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11"), audio)
    argv = [floor, "--scale", scale, "--wav", wav] + (["--still"] if still else [])
    began = time.monotonic()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    try:
        samples = sample_cpu(p, began, lambda now_ms, n: now_ms > length_ms)
        early = p.poll() is not None
    finally:
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
        try:
            err = p.communicate(timeout=10)[1]
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            raise RuntimeError("the window floor did not end within 10 s of SIGTERM")
        said = [line for line in err.splitlines() if line.startswith("window_floor:")]
    counted = [line.split() for line in said if line.endswith(" on time")]
    if early or not counted:
        raise RuntimeError("the window floor ended by itself: " +
                           (said[-1] if said else f"status {p.returncode}"))
    for line in said:
        if "no sound" in line or "cannot play" in line:
            print("  " + line, file=sys.stderr)
    frames, on_time = int(counted[-1][1]), int(counted[-1][3])
    return {
        "share": share_between(samples, guard_ms, length_ms - 200),
        "on_time": 100.0 * on_time / max(frames - 1, 1),
        "frames": frames,
    }
