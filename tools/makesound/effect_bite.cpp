// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The heal pick-up: a crisp click and two quick blips sweeping upwards, the second a fifth
// above the first, like a bite and a gulp.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects.h"
#include "noise.h"

namespace makesound {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Blip {
    double start;   // s
    double length;  // s
    double from;    // Hz
    double to;      // Hz
};

// Adds one blip: a square-ish tone of a few odd harmonics under a fast decay, with a short
// burst of noise on its onset for the bite.
void addBlip(std::vector<double>& out, int rate, const Blip& b, WhiteNoise& noise) {
    const auto first = static_cast<std::size_t>(std::lround(b.start * rate));
    const auto count = static_cast<std::size_t>(std::lround(b.length * rate));
    double phase = 0.0;
    double previous = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double p = t / b.length;
        // The sweep reaches most of its height early, which makes it snap.
        const double f = b.from * std::pow(b.to / b.from, std::sqrt(p));
        phase += kTwoPi * f / rate;
        const double tone =
            std::sin(phase) + 0.35 * std::sin(3 * phase) + 0.15 * std::sin(5 * phase);
        const double attack = std::min(t / 0.0015, 1.0);
        const double release =
            std::sin(0.5 * std::numbers::pi * std::min((b.length - t) / 0.015, 1.0));
        const double env = attack * release * std::exp(-3.5 * p);

        const double w = noise.next();
        const double click = (w - previous) * 0.35 * std::exp(-t / 0.0012);
        previous = w;
        out[first + i] += env * tone + click;
    }
}

}  // namespace

std::vector<double> healBite(int rate) {
    std::vector<double> out(static_cast<std::size_t>(std::lround(0.15 * rate)), 0.0);
    WhiteNoise noise(871);
    addBlip(out, rate, {0.0, 0.06, 700.0, 1400.0}, noise);
    addBlip(out, rate, {0.068, 0.082, 1050.0, 2100.0}, noise);
    return out;
}

}  // namespace makesound
