// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A synth's soundfont, loaded whole or, for one tune's rendering, only what the tune sounds.
#pragma once
#include <fluidsynth.h>

#include <string>
#include <vector>

#include "backends/sdl/fluid_calls.h"

namespace zv {

// Loads into `synth` (made with `settings`) the part of the soundfont `font` that `midi` can
// sound, served from memory, or the whole font where that part cannot be told or made; with
// `midi` null, the whole font. Either way the file is opened as OpenToRead does and read
// through FluidSynth's callbacks, so that a pipe or a folder in its place holds nothing up.
// FluidSynth's id of the font, or FLUID_FAILED when none loads; `why`, when given, then says
// why the file could not be read, or is "" where FluidSynth found what it read no font.
int LoadFont(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
             const std::string& font, const std::vector<char>* midi, std::string* why = nullptr);

// Loads into `synth` the soundfont whose file is `bytes`; as LoadFont.
int LoadFontBytes(const FluidCalls& fluid, fluid_settings_t* settings, fluid_synth_t* synth,
                  const std::vector<char>& bytes);

}  // namespace zv
