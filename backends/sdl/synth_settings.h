// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The synth's settings, one set for the live synth and for a tune rendered ahead, so that
// both sound alike.
#pragma once
#include <fluidsynth.h>

#include <string>

#include "backends/sdl/fluid_calls.h"

namespace zv {

// FluidSynth's default gain of 0.2 is much quieter than the effects.
constexpr double kSynthGain = 0.5;
// The tunes sound at most 52 voices at once with this soundfont; FluidSynth's default of 256
// only costs. (Its chorus and reverb stay: both are clearly heard in the tunes.)
constexpr int kPolyphony = 64;
// Frames the synth writes at a time: the mixer's buffer.
constexpr int kSynthBlockFrames = 1024;
// The device's, the mixer's and the synth's rate; SDL converts for a device that wants
// another.
constexpr int kSynthRate = 44100;

// Null when FluidSynth cannot make settings.
fluid_settings_t* NewSynthSettings(const FluidCalls& fluid, int rate);

// Everything above that shapes the sound, as text, for telling renderings apart. The
// FluidSynth it names is the one the game was built against, so that telling them apart
// needs no library loaded.
std::string SynthSettingsText(int rate);

}  // namespace zv
