// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A soundfont cut down to what one tune can sound, made in memory from the whole one: the
// synth then holds only the samples and zones the tune plays, and renders the same samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "backends/sdl/tune_presets.h"

namespace zv {

// Reads `n` bytes of the whole soundfont from `at` into `into`; false when it cannot.
using FontReader = std::function<bool(std::uint64_t at, std::size_t n, char* into)>;

// An sf2 file with every preset header of the font of `size` bytes, the zones of the presets
// FluidSynth picks for `asked` (its fallbacks for presets the font lacks included), the
// instruments those use and the samples those use; every other preset is left without zones,
// so that every lookup of a preset finds what it found before. Samples that share points
// share them in the part too, so it is never larger than the font. None when the font is no
// plain sf2 of 16-bit samples in the memory (compressed or 24-bit samples, records out of
// order or out of range, samples past the data), cannot be read, or would be no smaller cut:
// the whole font serves then.
std::optional<std::vector<char>> SubsetFont(const FontReader& read, std::uint64_t size,
                                            const std::set<PresetAsked>& asked);

}  // namespace zv
