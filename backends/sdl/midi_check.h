// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The checks a MIDI file passes before FluidSynth is given it.
#pragma once
#include <string>
#include <vector>

namespace zv {

// True when the bytes are a standard MIDI file whose chunks fit it and hold every track its
// header counts.
bool LooksLikeMidi(const std::vector<char>& bytes);

// The file's bytes, or none when it is not a regular file, too large for a tune, unreadable
// or not LooksLikeMidi.
std::vector<char> ReadMidi(const std::string& path);

}  // namespace zv
