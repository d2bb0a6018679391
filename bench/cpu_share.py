# SPDX-FileCopyrightText: 2026 the Zorvath developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""A running program's share of a core, sampled from /proc as it runs."""
import os
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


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
