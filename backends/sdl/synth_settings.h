// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The synth's settings, one set for the live synth and for a tune rendered ahead, so that
// both sound alike.
#pragma once
#include <fluidsynth.h>

#include <string>

namespace zv {

// FluidSynth's default gain of 0.2 is much quieter than the effects.
constexpr double kSynthGain = 0.5;
// The tunes sound at most 52 voices at once with this soundfont; FluidSynth's default of 256
// only costs. (Its chorus and reverb stay: both are clearly heard in the tunes.)
constexpr int kPolyphony = 64;
// Frames the synth writes at a time: the mixer's buffer.
constexpr int kSynthBlockFrames = 1024;

// Null when FluidSynth cannot make settings.
fluid_settings_t* NewSynthSettings(int rate);

// Everything above that shapes the sound, as text, for telling renderings apart.
std::string SynthSettingsText(int rate);

}  // namespace zv
