// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// "opening": 18 bars of 4/4 in D minor, a flute over harp, strings and contrabass. Two bars
// of harp, an 8-bar phrase, its answer, and a last chord under a ritardando; the tempo is
// solved so that the piece ends exactly at the title's loop length.

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "score.h"
#include "tunes.h"

namespace makesound {
namespace {

constexpr std::uint32_t kBars = 18;
constexpr std::uint32_t kEnd = kBars * kBar;

constexpr int kFlute = 0;
constexpr int kHarp = 1;
constexpr int kStrings = 2;
constexpr int kContrabass = 3;

constexpr const char* kChords =
    "Dm Bb "
    "Dm Bb F C  Gm Dm Bb A "
    "Dm Bb F C  Gm Bb A "
    "Dm";

constexpr const char* kMelody =
    "r:16 | r | "
    "a4:8 d5:4 e5 | f5:6 e5:2 d5:4 f5 | c5:12 a4:4 | g4:4 a4 c5 e5 | "
    "d5:8 bb4:4 g4 | a4:8 f4:4 d5 | d5:4 f5 e5 d5 | c#5:12 e5:4 | "
    "f5:8 e5:4 d5 | d5:4 f5 bb5:8 | a5:8 g5:4 f5 | e5:8 g5 | "
    "bb5:8 a5:4 g5 | f5:6 g5:2 f5:4 d5 | e5:12 c#5:4 | "
    "d5:16 |";

// Each beat's length relative to the others: steady, then broadening over the last two bars.
constexpr std::array<double, 8> kRitardando = {1.0, 1.04, 1.08, 1.14, 1.2, 1.25, 1.3, 1.35};

// Rises through the answer of the phrase and settles on the last chord.
int swell(std::uint32_t bar, int intro, int first, int answer, int last) {
    if (bar < 2) return intro;
    if (bar < 10) return first;
    if (bar < kBars - 1) return answer;
    return last;
}

Track conductor() {
    Track t;
    t.name(0, "opening");
    t.timeSignature(0, 4, 2);
    t.keySignature(0, -1, true);
    constexpr std::uint32_t kBeats = kBars * 4;
    constexpr std::uint32_t kSteady = kBeats - kRitardando.size();
    double weight = kSteady;
    for (double w : kRitardando) weight += w;
    const double quarter = std::floor(kOpeningMillis * 1000.0 / weight);
    std::uint32_t total = 0;
    for (std::uint32_t beat = 0; beat < kBeats; ++beat) {
        const double w = beat < kSteady ? 1.0 : kRitardando[beat - kSteady];
        auto micros = static_cast<std::uint32_t>(std::lround(quarter * w));
        // The last beat takes what is left, so the piece ends on the millisecond.
        if (beat == kBeats - 1) micros = kOpeningMillis * 1000 - total;
        if (beat == 0 || beat >= kSteady) t.tempo(beat * kDivision, micros);
        total += micros;
    }
    t.end(kEnd);
    return t;
}

void setUp(Track& t, const char* name, int channel, int program, int volume, int pan, int reverb) {
    t.name(0, name);
    t.program(0, channel, program);
    t.control(0, channel, 7, volume);
    t.control(0, channel, 10, pan);
    t.control(0, channel, 91, reverb);
}

Track flute() {
    Track t;
    setUp(t, "Flute", kFlute, 73, 110, 64, 80);
    const Line line = parseLine(kMelody, 0, kSixteenth);
    if (line.end != kEnd) throw std::logic_error("opening melody is not 18 bars");
    for (const Note& n : line.notes) {
        const std::uint32_t bar = n.start / kBar;
        const bool last = n.start + n.length == kEnd;
        t.note(n.start, last ? n.length : n.length - 30, kFlute, n.key,
               swell(bar, 0, 88, 100, 90) + (n.start % kBar == 0 ? 6 : 0));
    }
    t.end(kEnd);
    return t;
}

Track harp(const std::vector<Chord>& chords) {
    Track t;
    setUp(t, "Harp", kHarp, 46, 96, 44, 90);
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const int root = keyAtOrAbove(c.root, 50);
        const int third = root + (c.third - c.root + 12) % 12;
        const std::uint32_t start = bar * kBar;
        if (bar == kBars - 1) {
            // A rolled chord, held to the end.
            const std::array<int, 7> roll = {root - 12,  root,      root + 7, root + 12,
                                             third + 12, root + 19, root + 24};
            for (std::uint32_t i = 0; i < roll.size(); ++i)
                t.note(start + i * 60, kBar - i * 60, kHarp, roll[i], 70 - 2 * int(i));
            continue;
        }
        // Up and down the chord in eighths.
        const std::array<int, 8> arpeggio = {root,      root + 7,   root + 12, third + 12,
                                             root + 19, third + 12, root + 12, root + 7};
        for (std::uint32_t i = 0; i < arpeggio.size(); ++i) {
            const int velocity = swell(bar, 62, 58, 66, 0) + (i % 4 == 0 ? 8 : 0);
            t.note(start + i * 2 * kSixteenth, 4 * kSixteenth, kHarp, arpeggio[i], velocity);
        }
    }
    t.end(kEnd);
    return t;
}

Track strings(const std::vector<Chord>& chords) {
    Track t;
    setUp(t, "Strings", kStrings, 48, 64, 84, 90);
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        const bool last = bar == kBars - 1;
        for (int pc : {c.root, c.third, c.fifth})
            t.note(bar * kBar, last ? kBar : kBar - 20, kStrings, keyAtOrAbove(pc, 57),
                   swell(bar, 40, 52, 66, 58));
    }
    t.end(kEnd);
    return t;
}

Track contrabass(const std::vector<Chord>& chords) {
    Track t;
    setUp(t, "Contrabass", kContrabass, 43, 90, 64, 60);
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        const bool last = bar == kBars - 1;
        t.note(bar * kBar, last ? kBar : kBar - 20, kContrabass, keyAtOrAbove(chords[bar].root, 31),
               swell(bar, 56, 70, 78, 72));
    }
    t.end(kEnd);
    return t;
}

}  // namespace

Bytes openingTune() {
    const std::vector<Chord> chords = parseChords(kChords);
    if (chords.size() != kBars) throw std::logic_error("opening chords are not 18 bars");
    return smfFile(kDivision,
                   {conductor(), flute(), harp(chords), strings(chords), contrabass(chords)});
}

}  // namespace makesound
