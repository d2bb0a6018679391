// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the sound back end costs the game's thread: a music (re)start, which Evt3 makes
// during play, the start-up of the audio with its soundfont, and the idle loop check; and
// what the audio thread pays to read one device block of a rendering from its file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "backends/sdl/rendered_tunes.h"
#include "backends/sdl/synth_settings.h"
#include "backends/sdl/tune_render.h"
#include "backends/sdl/tune_stream.h"
#include "base/little_endian.h"
#include "platform/audio.h"
#include "sound/evt3.h"
#include "sound/vamo.h"
#include "temp_dir.h"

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

// One 1024-frame block of a 50 s rendering read from its file by the audio thread, the file
// in the page cache as the start's checksum leaves it; the play starts over at its end.
void BM_StreamedBlock(benchmark::State& state) {
    testing::TempDir dir("zv_bench_stream");
    const std::uint32_t frames = 50 * kSynthRate, data = frames * 4;
    std::vector<char> wav(kRenderingHeader + data, 1);
    std::memcpy(wav.data(), "RIFF", 4);
    WriteLe(&wav[4], data + 36, 4);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    WriteLe(&wav[16], 16, 4);
    WriteLe(&wav[20], 1, 2);
    WriteLe(&wav[22], 2, 2);
    WriteLe(&wav[24], kSynthRate, 4);
    WriteLe(&wav[28], kSynthRate * 4, 4);
    WriteLe(&wav[32], 4, 2);
    WriteLe(&wav[34], 16, 2);
    std::memcpy(&wav[36], "data", 4);
    WriteLe(&wav[40], data, 4);
    const std::string name = "tune-0000000000000002.wav";
    if (!KeepRendering(dir.path.string(), name, wav)) {
        state.SkipWithError("cannot write the rendering");
        return;
    }
    const std::shared_ptr<const Rendering> r =
        Rendering::OpenWhole((dir.path / name).string(), kSynthRate);
    if (r == nullptr) {
        state.SkipWithError("the rendering does not open");
        return;
    }
    std::vector<std::int16_t> out(std::size_t{kSynthBlockFrames} * 2);
    Mixer::MusicStream play = r->Play(r);
    for (auto _ : state) {
        if (play(out.data(), kSynthBlockFrames) < std::size_t{kSynthBlockFrames}) play = r->Play(r);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StreamedBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv
