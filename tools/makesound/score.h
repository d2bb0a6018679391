// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
// Note data written as text: melody lines and chord symbols, turned into keys and ticks.

#include <cstdint>
#include <string_view>
#include <vector>

namespace makesound {

// Both tunes are in 4/4 on the same grid of ticks.
constexpr std::uint16_t kDivision = 480;  // ticks per quarter note
constexpr std::uint32_t kSixteenth = kDivision / 4;
constexpr std::uint32_t kBar = 16 * kSixteenth;

struct Note {
    int key;  // MIDI key; c4 is 60
    std::uint32_t start;
    std::uint32_t length;
};

struct Line {
    std::vector<Note> notes;
    std::uint32_t end;  // tick just after the last note or rest
};

// A line is tokens "pitch[:n]" with n the length in sixteenths, kept for the following tokens
// until changed. A pitch is a letter a-g, an optional '#' or 'b' and an octave digit; "r" is a
// rest. A '|' marks a bar line of 4/4 and must fall on one, which catches miscounted bars.
// Throws std::invalid_argument on a bad token or a misplaced bar line.
Line parseLine(std::string_view text, std::uint32_t start, std::uint32_t sixteenth);

int keyOf(std::string_view pitch);

// A triad as pitch classes (c = 0).
struct Chord {
    int root;
    int third;
    int fifth;
};

// Chord symbols separated by blanks: a root letter, an optional '#' or 'b', an optional 'm'.
std::vector<Chord> parseChords(std::string_view text);

// The lowest key at or above low with the given pitch class.
int keyAtOrAbove(int pitchClass, int low);

}  // namespace makesound
