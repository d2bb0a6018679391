// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// FluidSynth, loaded only when a tune has to be synthesised: a start whose tunes are all
// rendered in the cache folder never maps it, nor the many libraries it brings.
#pragma once
#include <fluidsynth.h>

namespace zv {

// The library's name, unless ZORVATH_FLUIDSYNTH names another build of it.
constexpr const char* kFluidLibrary = "libfluidsynth.so.3";

// The calls the game makes, typed by the library's own header.
// clang-format off
#define ZV_FLUID_CALLS(X) \
    X(fluid_set_log_function) \
    X(new_fluid_settings) \
    X(delete_fluid_settings) \
    X(fluid_settings_setnum) \
    X(fluid_settings_setint) \
    X(new_fluid_synth) \
    X(delete_fluid_synth) \
    X(fluid_synth_sfload) \
    X(new_fluid_defsfloader) \
    X(fluid_sfloader_set_callbacks) \
    X(fluid_synth_add_sfloader) \
    X(fluid_synth_write_s16) \
    X(fluid_synth_all_sounds_off) \
    X(fluid_synth_system_reset) \
    X(fluid_synth_get_active_voice_count) \
    X(new_fluid_player) \
    X(delete_fluid_player) \
    X(fluid_player_add_mem) \
    X(fluid_player_play) \
    X(fluid_player_stop) \
    X(fluid_player_get_status)
// clang-format on

struct FluidCalls {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a name, never an expression; ::(name) is no C++
#define ZV_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    ZV_FLUID_CALLS(ZV_FLUID_MEMBER)
#undef ZV_FLUID_MEMBER
    // OpenMP's, when the library uses it; null otherwise.
    void (*omp_set_num_threads)(int) = nullptr;
};

// The library, loaded on the first call from any thread; null when it cannot be had, and
// then one line of ours says so, once.
const FluidCalls* Fluid();

// FluidSynth loads a soundfont's samples with OpenMP tasks, whose worker threads then spin
// for a while on idle cores. One thread loads it about as fast, in the background anyway,
// and leaves nothing spinning; the setting is the calling thread's.
void OneLoaderThread(const FluidCalls& fluid);

}  // namespace zv
