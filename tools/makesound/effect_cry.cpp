// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The death cry: a voice built from its harmonics, shaped by vowel formants that close from
// "ah" towards "oh" while the pitch breaks upwards and then falls away, with a strained
// roughness at the onset and breath rising as the voice dies.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "effects.h"
#include "noise.h"

namespace makesound {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

double mix(double a, double b, double s) {
    return a + (b - a) * s;
}

struct Formant {
    double from;  // centre at the start, Hz
    double to;    // centre at the end, Hz
    double width;
    double gain;
};

constexpr std::array<Formant, 4> kFormants = {{
    {850, 560, 90, 1.0},
    {1300, 950, 110, 0.55},
    {2700, 2450, 160, 0.22},
    {3500, 3400, 220, 0.08},
}};

double pitchAt(double t) {
    if (t < 0.07) return mix(470.0, 640.0, smooth(t / 0.07));
    const double u = (t - 0.07) / 0.93;
    return 640.0 * std::pow(165.0 / 640.0, std::pow(u, 1.25));
}

double envelopeAt(double t, double length) {
    const double attack = std::pow(std::sin(0.5 * std::numbers::pi * std::min(t / 0.03, 1.0)), 2);
    const double body = t < 0.12 ? 1.0 : std::exp(-2.2 * (t - 0.12));
    const double tail = std::min(1.0, (length - t) / 0.2);
    return attack * body * std::sin(0.5 * std::numbers::pi * std::max(tail, 0.0));
}

}  // namespace

std::vector<double> deathCry(int rate) {
    const double length = 1.0;
    const auto count = static_cast<std::size_t>(std::lround(length * rate));
    std::vector<double> out(count);
    WhiteNoise noise(20250611);

    double phase = 0.0;  // unwrapped, so the half-rate roughness stays continuous
    double jitter = 0.0;
    double breathLow = 0.0;
    double previous = 0.0;
    const double nyquist = 0.5 * rate;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = std::clamp((t - 0.07) / 0.93, 0.0, 1.0);

        jitter = 0.998 * jitter + 0.002 * noise.next();
        const double vibratoDepth = 0.15 + 0.55 * u;  // semitones
        const double vibrato = std::sin(kTwoPi * 6.2 * t);
        const double f0 =
            pitchAt(t) * std::pow(2.0, vibratoDepth * vibrato / 12.0) * (1.0 + 0.5 * jitter);
        phase += kTwoPi * f0 / rate;

        const double vowel = smooth(u);
        double voice = 0.0;
        double energy = 0.0;
        for (int k = 1; k * f0 < nyquist - 500.0; ++k) {
            const double f = k * f0;
            double shape = 0.015;
            for (const Formant& fm : kFormants) {
                const double d = (f - mix(fm.from, fm.to, vowel)) / fm.width;
                shape += fm.gain / (1.0 + d * d);
            }
            const double amplitude = shape / std::pow(k, 0.8);
            voice += amplitude * std::sin(k * phase);
            energy += amplitude * amplitude;
        }
        // Mostly even out the loudness that harmonics gain as they pass through a formant,
        // so that the envelope, not the falling pitch, shapes the cry.
        voice /= std::pow(energy, 0.35);
        // Strain: a subharmonic growl that fades out over the first third of a second.
        const double rough = 0.35 * (1.0 - smooth(t / 0.35));
        voice *= (1.0 + rough * std::sin(0.5 * phase)) * (1.0 + 0.08 * vibrato);

        // Breath: white noise differentiated and softened, stronger as the voice fails.
        const double w = noise.next();
        breathLow += 0.45 * ((w - previous) - breathLow);
        previous = w;
        const double breath = (0.04 + 0.10 * u) * breathLow;

        out[i] = envelopeAt(t, length) * (voice + breath);
    }
    return out;
}

}  // namespace makesound
