// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A thousand games of the random player on the headless backend, as `zorvath --headless
// --games 1000 --input random:1` plays them: the time they take, the frames per second, and
// how that time compares with the two whole-frame copies a drawn frame makes (the road into
// the back buffer, the back buffer onto the display), timed in the same process, as the
// machine's memory runs at the time. Played twice: as a headless run plays them, drawing
// nothing nobody is shown, and with every frame drawn, as a window would have them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "harness/autoplay.h"
#include "man_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Microseconds for the two copies of one frame, the median of many, each between three
// buffers of 409 x 253 pixels as the frame's surfaces are.
double TwoCopiesUs() {
    constexpr size_t kPixels = 409 * 253;
    std::vector<zv::Pixel> road(kPixels, zv::kWhite), back(kPixels), display(kPixels);
    std::vector<double> us;
    for (int i = 0; i < 2001; ++i) {
        const auto t = Clock::now();
        std::memcpy(back.data(), road.data(), kPixels * sizeof(zv::Pixel));
        benchmark::ClobberMemory();
        std::memcpy(display.data(), back.data(), kPixels * sizeof(zv::Pixel));
        benchmark::ClobberMemory();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t).count());
    }
    std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2), us.end());
    return us[us.size() / 2];
}

void BM_ThousandRandomGames(benchmark::State& state) {
    const auto dir = zv::testing::FreshTempDir("bench");
    const int games = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    std::int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto began = Clock::now();
        zv::HeadlessBackend be;
        be.keepFrames = drawn;
        auto game = zv::testing::MakeHeadlessGame(be, dir, 1);
        zv::Man& man = *game.man;
        zv::Autoplay player(1);
        be.keySource = [&](zv::Key key, std::uint32_t now) {
            return player.Held(man.v, man.Star.visible, key, now);
        };
        man.hooks.onFrame = [&] { ++frames; };
        man.hooks.onTitle = [&] {
            if (man.gamesEnded >= games) man.loop.RequestClose();
        };
        try {
            man.Load();
            man.Run();
        } catch (const zv::ProgramEnd&) {
        }
        seconds += std::chrono::duration<double>(Clock::now() - began).count();
    }
    const double floorUs = TwoCopiesUs();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["two_memcpy_us"] = floorUs;
    // The whole run against frames x the two copies: 1 would be nothing but the copies.
    state.counters["vs_copies"] =
        frames > 0 ? seconds * 1e6 / (static_cast<double>(frames) * floorUs) : 0;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ThousandRandomGames)
    ->ArgNames({"games", "drawn"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
