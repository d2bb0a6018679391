// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The checks a MIDI file passes before FluidSynth is given it.
#pragma once
#include <string>
#include <vector>

namespace zv {

// Why the bytes are no standard MIDI file whose chunks fit it and hold every track its header
// counts; "" when they are one.
std::string WhyNotMidi(const std::vector<char>& bytes);

inline bool LooksLikeMidi(const std::vector<char>& bytes) {
    return WhyNotMidi(bytes).empty();
}

// The file's bytes, or none when it is not a regular file, too large for a tune, unreadable
// or not LooksLikeMidi; `why`, when given, then says which ("no such file" when it is not
// there).
std::vector<char> ReadMidi(const std::string& path, std::string* why = nullptr);

}  // namespace zv
