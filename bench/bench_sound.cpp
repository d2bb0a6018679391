// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the sound back end costs the game's thread: a music (re)start, which Evt3 makes
// during play, the start-up of the audio with its soundfont, and the idle loop check.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "platform/audio.h"
#include "sound/evt3.h"
#include "sound/vamo.h"

namespace zv {
namespace {

void UseQuietDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void BM_PlayMusicRestart(benchmark::State& state) {
    UseQuietDriver();
    HeadlessBackend be;
    std::string why;
    auto audio = MakeSdlAudio(be, why);
    if (!why.empty()) state.SetLabel(why);
    Vamo vamo(be, *audio, ZORVATH_ASSET_DIR);
    vamo.PlayMusic("VamoM", 38621);
    for (auto _ : state) vamo.PlayMusic("VamoM", 38621);
}
BENCHMARK(BM_PlayMusicRestart)->Unit(benchmark::kMicrosecond);

void BM_AudioStartUp(benchmark::State& state) {
    UseQuietDriver();
    HeadlessBackend be;
    for (auto _ : state) {
        std::string why;
        auto audio = MakeSdlAudio(be, why);
        Vamo vamo(be, *audio, ZORVATH_ASSET_DIR);
        vamo.PlayMusic("opening", 45748);
        state.PauseTiming();
        if (!why.empty()) state.SetLabel(why);
        audio.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AudioStartUp)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Evt3(benchmark::State& state) {
    HeadlessBackend be;
    auto audio = MakeSilentAudio(be);
    Vamo vamo(be, *audio, ZORVATH_ASSET_DIR);
    vamo.PlayMusic(state.range(0) != 0 ? "VamoM" : " ", static_cast<std::int32_t>(state.range(0)));
    const std::uint64_t before = be.clockReads;
    for (auto _ : state) {
        Evt3(vamo, be);
        benchmark::DoNotOptimize(vamo.MusicNow);
    }
    state.counters["clock reads/call"] = benchmark::Counter(
        static_cast<double>(be.clockReads - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Evt3)->Arg(0)->Arg(38621);

}  // namespace
}  // namespace zv
