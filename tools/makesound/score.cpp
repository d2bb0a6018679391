// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "score.h"

#include <stdexcept>
#include <string>

namespace makesound {
namespace {

// Turns melody and chord text into keys and ticks. Both parsers split their text with tokens and
// read pitch letters through semitoneOf, which cuts what it has read off the caller's view; the
// caller then judges the remainder, an octave digit in keyOf and nothing or an m in parseChords. A
// bad token throws, so no partial result comes back.
constexpr std::uint32_t kSixteenthsPerBar = 16;

// The semitone of a pitch letter and accidental, not wrapped: cb is -1 and b# is 12.
int semitoneOf(std::string_view& text) {
    static constexpr int kNatural[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.empty() || text[0] < 'a' || text[0] > 'g')
        throw std::invalid_argument("bad pitch letter");
    int pc = kNatural[text[0] - 'a'];
    text.remove_prefix(1);
    // Only the second character can be an accidental, so bb4 is 11 - 1 = 10 with 4 left over.
    if (!text.empty() && (text[0] == '#' || text[0] == 'b')) {
        pc += text[0] == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    return pc;
}

std::vector<std::string_view> tokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\n' && text[j] != '\t') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

int keyOf(std::string_view pitch) {
    const std::string whole(pitch);
    std::string_view rest = pitch;
    const int semitone = semitoneOf(rest);
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '8')
        throw std::invalid_argument("bad octave in " + whole);
    // The semitone must come unwrapped: cb4 is 60 - 1 = 59, the key just below c4, where a wrapped
    // 11 would give 71.
    return 12 * (rest[0] - '0' + 1) + semitone;
}

Line parseLine(std::string_view text, std::uint32_t start, std::uint32_t sixteenth) {
    Line line{{}, start};
    std::uint32_t length = 0;
    std::uint32_t elapsed = 0;  // in sixteenths
    for (std::string_view token : tokens(text)) {
        if (token == "|") {
            // elapsed counts from the line's own beginning, so start has no effect on this check.
            if (elapsed % kSixteenthsPerBar != 0)
                throw std::invalid_argument("bar line off the bar at sixteenth " +
                                            std::to_string(elapsed));
            continue;
        }
        const std::size_t colon = token.find(':');
        const std::string_view pitch = token.substr(0, colon);
        if (colon != std::string_view::npos) {
            const std::string digits(token.substr(colon + 1));
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                throw std::invalid_argument("bad length in " + std::string(token));
            length = static_cast<std::uint32_t>(std::stoul(digits));
        }
        // Catches both an explicit :0 and a first token that has no earlier length to inherit.
        if (length == 0) throw std::invalid_argument("no length for " + std::string(token));
        // line.end doubles as the cursor: it is this note's start until the next statement moves
        // it on.
        if (pitch != "r") line.notes.push_back(Note{keyOf(pitch), line.end, length * sixteenth});
        line.end += length * sixteenth;
        elapsed += length;
    }
    return line;
}

std::vector<Chord> parseChords(std::string_view text) {
    std::vector<Chord> out;
    for (std::string_view token : tokens(text)) {
        if (token[0] < 'A' || token[0] > 'G')
            throw std::invalid_argument("bad chord " + std::string(token));
        std::string lower(token);
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        std::string_view rest = lower;
        // Cb arrives as -1 and B# as 12; this brings them to 11 and 0.
        const int root = (semitoneOf(rest) + 12) % 12;
        const bool minor = rest == "m";
        if (!rest.empty() && !minor) throw std::invalid_argument("bad chord " + std::string(token));
        // Bb has root 10, so its third is 14 % 12 = 2 and its fifth 17 % 12 = 5.
        out.push_back(Chord{root, (root + (minor ? 3 : 4)) % 12, (root + 7) % 12});
    }
    return out;
}

// Ends within 11 steps, but only for a pitchClass of 0 to 11; class 9 from 28 gives 33.
int keyAtOrAbove(int pitchClass, int low) {
    int key = low;
    while ((key % 12 + 12) % 12 != pitchClass) ++key;
    return key;
}

}  // namespace makesound
