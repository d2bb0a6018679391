// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Which of a General MIDI soundfont's presets a MIDI file can sound, read from its events as
// FluidSynth plays them in its default bank mode (GS: a bank select's MSB picks the bank of a
// melodic channel, its LSB is ignored, and channel 10 plays the drum kits of bank 128).
#pragma once
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace zv {

// The bank and program a channel asks for at a program change, or at its start.
struct PresetAsked {
    int bank = 0;
    int program = 0;
    bool drums = false;  // channel 10, whose missing kits fall back to bank 128's first
    bool operator==(const PresetAsked& o) const {
        return bank == o.bank && program == o.program && drums == o.drums;
    }
    bool operator<(const PresetAsked& o) const {
        return std::tie(bank, program, drums) < std::tie(o.bank, o.program, o.drums);
    }
};

// Every preset that is the channel's own at one of its notes, or more than that where the
// order of its events across tracks is not plain. None when the file leaves any doubt of what
// it plays: it is no plain MIDI file, it has a SysEx, a bank select on the drum channel, or a
// running status that follows a meta event.
std::optional<std::set<PresetAsked>> PresetsOfTune(const std::vector<char>& midi);

}  // namespace zv
