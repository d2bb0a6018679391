// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// How long a first run's tune takes from PlayMusic to its first sound: the title's at start,
// and the play tune's after it, either followed from its rendering as it is written (a cache
// folder that can be written) or played by the live synth while it is rendered in memory (a
// cache folder that cannot be). Heard through SDL's disk audio driver, which takes the
// mixer's blocks at the pace of a sound card; the time column is the mean wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/backend.h"
#include "backends/sdl/audio.h"
#include "backends/sdl/fluid_calls.h"
#include "platform/audio.h"
#include "temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uintmax_t SizeOf(const fs::path& p) {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// Seconds from `start` until the device has written a sample louder than the dither past its
// first `from` bytes; -1 when none comes.
double UntilFirstSound(const fs::path& disk, std::uintmax_t from, Clock::time_point start) {
    std::uintmax_t at = from & ~std::uintmax_t{1};
    while (Clock::now() - start < std::chrono::seconds(20)) {
        std::ifstream in(disk, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(at));
        const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
            std::int16_t s;
            std::memcpy(&s, &b[i], 2);
            if (s > 50 || s < -50)
                return std::chrono::duration<double>(Clock::now() - start).count();
        }
        at += b.size() & ~std::size_t{1};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

// range(0): 0 the title's tune, 1 the play tune after it; range(1): 1 a cache folder that can
// be written, 0 one that cannot.
void BM_FirstRunFirstNote(benchmark::State& state) {
    const bool playTune = state.range(0) != 0, writable = state.range(1) != 0;
    state.SetLabel(std::string(playTune ? "play tune" : "title tune") +
                   (writable ? ", followed rendering" : ", live synth"));
    Fluid();  // mapped once per process: the same cost for both ways, left out
    for (auto _ : state) {
        testing::TempDir dir("zv_first_note");
        if (!writable) std::ofstream(dir.path / "a-file") << "in the way";
        const fs::path cache = writable ? dir.path / "cache" : dir.path / "a-file" / "cache";
        const fs::path disk = dir.path / "out.raw";
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
        HeadlessBackend be;
        std::string why;
        std::unique_ptr<Audio> audio = MakeSdlAudio(be, why);
        if (!why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
        auto start = Clock::now();
        audio->OpenMusic(std::string(ZORVATH_ASSET_DIR) + "/opening.mid");
        audio->PlayMusic();
        double took = UntilFirstSound(disk, 0, start);
        if (playTune && took >= 0) {
            // As the game starts: the title's tune is stopped, the play tune opened and played.
            audio->CloseAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::uintmax_t from = SizeOf(disk);
            start = Clock::now();
            audio->OpenMusic(std::string(ZORVATH_ASSET_DIR) + "/VamoM.mid");
            audio->PlayMusic();
            took = UntilFirstSound(disk, from, start);
        }
        if (took < 0) {
            state.SkipWithError("no sound was heard");
            break;
        }
        state.SetIterationTime(took);
    }
}
BENCHMARK(BM_FirstRunFirstNote)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace
}  // namespace zv
