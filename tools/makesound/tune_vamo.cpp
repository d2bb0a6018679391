// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// "VamoM": 24 bars of 4/4 at about 149 beats per minute, three 8-bar sections, the last of
// which turns back to the first so that the game's restart falls on the bar line.

#include <array>
#include <stdexcept>
#include <string>

#include "score.h"
#include "tunes.h"

namespace makesound {
namespace {

// Builds the VamoM tune as six tracks on one grid, each closed at kEnd. vamoTune parses the
// chords, one symbol to a bar, and passes the list to bass, guitar and pad, which look up their
// bar in it; the lead parses its own melody text, while the drums go by the bar number alone. The
// chord count and melody length are checked against kBars, so an edit to either text that breaks
// the form throws instead of shifting the parts against each other.
constexpr std::uint32_t kBars = 24;
constexpr std::uint32_t kEnd = kBars * kBar;

constexpr int kLead = 0;
constexpr int kBass = 1;
constexpr int kGuitar = 2;
constexpr int kPad = 3;
// Channel 9, counted from 0, is General MIDI's percussion channel, where keys select instruments
// instead of pitches.
constexpr int kDrums = 9;

constexpr const char* kChords =
    "Am Am F G  Am Am F E "
    "Dm Dm Am Am  F G E E "
    "Am Am F G  F G E E";

// The melody parts are joined into one string, so each ends in a blank to keep tokens apart and
// begins with an explicit length so as not to inherit one from the part before.
constexpr const char* kTheme =
    "a4:2 a4 e5:4 d5:2 c5 b4 c5 | a4:4 e4:2 a4 c5:4 b4 | "
    "a4:2 a4 f5:4 e5:2 d5 c5 d5 | b4:4 g4:2 b4 d5:4 g5 | ";

constexpr const char* kMelodyA =
    "a5:2 g5 e5:4 a5:2 g5 e5 c5 | d5:2 e5 c5 a4 e4:4 a4 | "
    "f4:2 a4 c5 f5 e5:4 d5 | b4:2 c5 d5 e5 g#5:4 e5 | ";

constexpr const char* kMelodyB =
    "f5:6 e5:2 d5:4 a5 | f5:4 e5 d5 c5 | e5:6 d5:2 c5:4 a4 | c5:4 d5 e5:8 | "
    "f5:4 a5 c6 a5 | b5:4 g5 d5 b4 | g#5:2 a5 b5:4 e5 g#5 | b5:8 a5:2 g#5 f5 e5 | ";

constexpr const char* kMelodyTurn =
    "c6:2 a5 f5:4 c6:2 a5 f5 a5 | b5:2 g5 d5:4 b5:2 g5 d5 b5 | "
    "c6:4 b5 a5 g#5 | e5:4 g#4 b4:2 d5 c5 b4 | ";

// Bars count from 0; these eight are the ones kMelodyB covers.
bool inB(std::uint32_t bar) {
    return bar >= 8 && bar < 16;
}

Track conductor() {
    Track t;
    t.name(0, "VamoM");
    t.timeSignature(0, 4, 2);
    t.keySignature(0, 0, true);
    // 402302 us per quarter puts 96 quarters at 38620.992 ms; the last quarter takes the
    // remaining 8 us so that the file ends on the loop length to the microsecond.
    constexpr std::uint32_t kQuarter = kVamoMillis * 1000 / (kBars * 4);
    t.tempo(0, kQuarter);
    // All earlier quarters are subtracted from the total, so whatever the division cut off lands
    // here: 38621000 - 95 * 402302 = 402310.
    t.tempo(kEnd - kDivision, kVamoMillis * 1000 - kQuarter * (kBars * 4 - 1));
    t.end(kEnd);
    return t;
}

void setUp(Track& t, const char* name, int channel, int program, int volume, int pan, int reverb) {
    t.name(0, name);
    // The program argument is ignored for the drums.
    if (channel != kDrums) t.program(0, channel, program);
    t.control(0, channel, 7, volume);
    t.control(0, channel, 10, pan);
    t.control(0, channel, 91, reverb);
}

Track lead() {
    Track t;
    setUp(t, "Lead", kLead, 80, 100, 64, 40);
    // The sections are 4 + 4, 8 and 4 + 4 bars; the theme returns at bar 16.
    const std::string melody = std::string(kTheme) + kMelodyA + kMelodyB + kTheme + kMelodyTurn;
    const Line line = parseLine(melody, 0, kSixteenth);
    if (line.end != kEnd) throw std::logic_error("VamoM melody is not 24 bars");
    for (const Note& n : line.notes) {
        const bool onBeat = n.start % kDivision == 0;
        // A sixth of the note, at most 60 ticks, is left silent: 240 ticks sound for 200, 480 for
        // 420. The gap stays below the length, so note never gets a zero.
        const std::uint32_t gap = n.length / 6 < 60 ? n.length / 6 : 60;
        t.note(n.start, n.length - gap, kLead, n.key, onBeat ? 104 : 90);
    }
    t.end(kEnd);
    return t;
}

Track bass(const std::vector<Chord>& chords) {
    Track t;
    setUp(t, "Bass", kBass, 38, 92, 64, 10);
    // Driving eighths on the root, jumping an octave on the offbeats of the tresillo.
    constexpr std::array<int, 8> kOctave = {0, 0, 12, 0, 0, 12, 0, 12};
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        // From 28 upwards the roots here fall at E 28, F 29, G 31, A 33 and D 38.
        const int root = keyAtOrAbove(chords[bar].root, 28);
        for (std::uint32_t i = 0; i < 8; ++i) {
            int key = root + kOctave[i];
            // The last bar walks up E F# G# into the A of the first.
            if (bar == kBars - 1 && i >= 6) key = root + (i == 6 ? 2 : 4);
            const std::uint32_t at = bar * kBar + i * 2 * kSixteenth;
            // Sounds for 200 of the 240 ticks, which separates repeated roots.
            t.note(at, 2 * kSixteenth - 40, kBass, key, i % 2 == 0 ? 108 : 92);
        }
    }
    t.end(kEnd);
    return t;
}

Track guitar(const std::vector<Chord>& chords) {
    Track t;
    setUp(t, "Power chords", kGuitar, 29, 86, 40, 30);
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        const int root = keyAtOrAbove(chords[bar].root, 40);
        const std::uint32_t start = bar * kBar;
        // step is in sixteenths but length is in ticks. Root, fifth and octave leave out the
        // third, so one shape serves major and minor chords.
        auto chord = [&](std::uint32_t step, std::uint32_t length, int velocity) {
            for (int interval : {0, 7, 12})
                t.note(start + step * kSixteenth, length, kGuitar, root + interval, velocity);
        };
        if (inB(bar)) {
            // Broad half notes under the higher melody of the middle section.
            chord(0, 8 * kSixteenth - 30, 84);
            chord(8, 8 * kSixteenth - 30, 76);
        } else {
            // Gaps of 3, 3 and 2 sixteenths, twice a bar, with the accent on steps 0 and 8. A stab
            // lasts 180 ticks and the closest two are 240 apart, so none overlap.
            for (std::uint32_t step : {0u, 3u, 6u, 8u, 11u, 14u})
                chord(step, kSixteenth + 60, step % 8 == 0 ? 92 : 76);
        }
    }
    t.end(kEnd);
    return t;
}

Track pad(const std::vector<Chord>& chords) {
    Track t;
    setUp(t, "Strings", kPad, 50, 70, 88, 70);
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        const Chord& c = chords[bar];
        // Each tone seeks its own lowest key from 57, so the chords invert instead of leaping: Am
        // is 57 60 64 and F is 57 60 65.
        for (int pc : {c.root, c.third, c.fifth})
            t.note(bar * kBar, kBar - 10, kPad, keyAtOrAbove(pc, 57), inB(bar) ? 66 : 52);
    }
    t.end(kEnd);
    return t;
}

Track drums() {
    enum : int {
        Kick = 36,
        Snare = 38,
        ClosedHat = 42,
        OpenHat = 46,
        Crash = 49,
        HighTom = 50,
        HighMidTom = 48,
        LowMidTom = 45,
        LowTom = 43
    };
    Track t;
    setUp(t, "Drums", kDrums, 0, 100, 64, 30);
    for (std::uint32_t bar = 0; bar < kBars; ++bar) {
        const std::uint32_t start = bar * kBar;
        const bool fill = bar % 8 == 7;
        // A hit on step 15 ends exactly on the bar line, so even the last bar's stays within kEnd.
        auto hit = [&](std::uint32_t step, int key, int velocity) {
            t.note(start + step * kSixteenth, kSixteenth, kDrums, key, velocity);
        };
        if (bar % 8 == 0) hit(0, Crash, 104);
        for (std::uint32_t step = 0; step < 16; ++step) {
            // The hats stop halfway through a fill bar to leave room for the toms.
            if (fill && step >= 8) break;
            // The crash takes the place of the hat on this step.
            if (step == 0 && bar % 8 == 0) continue;
            // Fill bars are odd too, but have left the loop before step 14.
            if (step == 14 && bar % 2 == 1) {
                hit(step, OpenHat, 76);
                continue;
            }
            hit(step, ClosedHat, step % 2 == 0 ? 84 : 54);
        }
        hit(0, Kick, 116);
        hit(6, Kick, 96);
        hit(4, Snare, 112);
        if (!fill) {
            hit(8, Kick, 110);
            hit(10, Kick, 92);
            hit(12, Snare, 112);
            if (bar % 2 == 1) hit(15, Snare, 44);
            // Ordinary bars end here; what follows is for bars 7, 15 and 23 only.
            continue;
        }
        // The section's last bar rolls down the toms into the next downbeat.
        hit(8, Kick, 110);
        hit(8, Snare, 100);
        hit(10, Snare, 104);
        hit(11, Snare, 86);
        hit(12, HighTom, 108);
        hit(12, Kick, 100);
        hit(13, HighMidTom, 104);
        hit(14, LowMidTom, 110);
        hit(15, LowTom, 116);
    }
    t.end(kEnd);
    return t;
}

}  // namespace

Bytes vamoTune() {
    const std::vector<Chord> chords = parseChords(kChords);
    // The players index chords by bar without a bounds check, so the count must be right before
    // they run.
    if (chords.size() != kBars) throw std::logic_error("VamoM chords are not 24 bars");
    return smfFile(kDivision,
                   {conductor(), lead(), bass(chords), guitar(chords), pad(chords), drums()});
}

}  // namespace makesound
