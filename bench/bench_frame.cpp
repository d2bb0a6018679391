// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The cost of one frame of play (spawner, runner step, composition into the back buffer and
// the copy to the display, nothing presented), by scroll phase against the two whole-frame
// copies it cannot do without, and of the three raster operations on a whole frame against
// a plain copy of the same bytes. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "field/pt.h"
#include "man_fixture.h"
#include "raster/blit.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A game in full swing that never ends: the runner keeps to column 0, where no obstacle
// comes, and the road carries its usual load of obstacles.
struct EndlessGame {
    std::filesystem::path dir = zv::testing::FreshTempDir("bench");
    zv::HeadlessBackend be{1000};
    zv::testing::HeadlessGame game = zv::testing::MakeHeadlessGame(be, dir, 1);
    zv::Man& man = *game.man;

    EndlessGame() {
        man.Load();
        man.SabTimer();
        zv::GameRecord& v = man.v;
        man.MAS[2].SetHeight(400);
        man.MAS[1].SetHeight(400);
        v.Anim[zv::kAnimStep] = 26;
        v.Anim[zv::kScrollStep] = 3;
        v.CharY = v.GroundY = 180;
        for (int i = 0; i < zv::kChasers; ++i) {
            v.ChaserKind[i] = static_cast<zv::i16>(i % 2);
            v.ChaserY[i] = 231;
        }
        v.LaneBase = -60;
        v.CharX = v.CharTX = 0;
        for (int i = 0; i < 300; ++i) zv::PT(man.v, man.frame);
    }
    ~EndlessGame() {
        game.man.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The floor of a frame: the road into the back buffer and the back buffer onto the display,
// each 409 x 253 pixels, as two plain copies between buffers of their own.
struct TwoCopies {
    static constexpr size_t kBytes = sizeof(zv::Pixel) * 409 * 253;
    std::vector<zv::Pixel> road = std::vector<zv::Pixel>(409 * 253, zv::kBlack), back = road,
                           display = road;
    double Run() {
        const auto t = Clock::now();
        std::memcpy(back.data(), road.data(), kBytes);
        benchmark::ClobberMemory();
        std::memcpy(display.data(), back.data(), kBytes);
        benchmark::ClobberMemory();
        return Since(t);
    }
};

// Frames whose road copy reads at ScrollX = the argument, the road's five scroll phases,
// each beside the floor's two copies.
void BM_FrameByScrollPhase(benchmark::State& state) {
    const int phase = static_cast<int>(state.range(0));
    EndlessGame g;
    TwoCopies floor;
    double frameSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        // Every frame follows the floor's copies and every floor a frame, so both meet the
        // caches as the other left them.
        for (;;) {
            const double f = floor.Run();
            const auto t0 = Clock::now();
            zv::PT(g.man.v, g.man.frame);
            benchmark::ClobberMemory();
            const double t = Since(t0);
            if (g.man.v.ScrollX != phase) continue;
            frameSeconds += t;
            floorSeconds += f;
            state.SetIterationTime(t);
            break;
        }
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frame_us"] = frameSeconds * 1e6 / n;
    state.counters["two_memcpy_us"] = floorSeconds * 1e6 / n;
    state.counters["vs_two_memcpy"] = floorSeconds > 0 ? frameSeconds / floorSeconds : 0;
}
BENCHMARK(BM_FrameByScrollPhase)
    ->ArgName("ScrollX")
    ->Arg(0)
    ->Arg(3)
    ->Arg(6)
    ->Arg(9)
    ->Arg(12)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Every frame in turn, all phases mixed, with the floor timed beside each.
void BM_WholeFrame(benchmark::State& state) {
    EndlessGame g;
    TwoCopies floor;
    double frameSeconds = 0, floorSeconds = 0;
    long active = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        zv::PT(g.man.v, g.man.frame);
        benchmark::ClobberMemory();
        const double t = Since(t0);
        frameSeconds += t;
        floorSeconds += floor.Run();
        state.SetIterationTime(t);
        for (auto k : g.man.v.ObjKind) active += k != zv::kFree;
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["obstacles"] = static_cast<double>(active) / n;
    state.counters["two_memcpy_us"] = floorSeconds * 1e6 / n;
    state.counters["vs_two_memcpy"] = floorSeconds > 0 ? frameSeconds / floorSeconds : 0;
}
BENCHMARK(BM_WholeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole 409 x 257 frame through one raster operation; the time shown is the blit's, and
// vs_memcpy is how many times longer it takes than memcpy of the same bytes.
void BM_WholeFrameBlit(benchmark::State& state, zv::Rop rop) {
    constexpr int kW = 409, kH = 257;
    zv::Surface src(0, 0, kW, kH, zv::Border::None, zv::kWhite);
    zv::Surface dst(0, 0, kW, kH, zv::Border::None, zv::kBlack);
    std::mt19937 gen(5);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            src.Set(x, y, gen() & zv::kColourBits);
            dst.Set(x, y, gen() & zv::kColourBits);
        }
    }
    const size_t bytes = sizeof(zv::Pixel) * kW * kH;

    double blitSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        zv::BitBlt(dst, 0, 0, kW, kH, src, 0, 0, rop);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        // The same bytes between the same two buffers, so both meet the same caches.
        std::memcpy(dst.Row(0), src.Row(0), bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double blit = std::chrono::duration<double>(t1 - t0).count();
        blitSeconds += blit;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(blit);
    }
    benchmark::DoNotOptimize(dst.Row(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["vs_memcpy"] = copySeconds > 0 ? blitSeconds / copySeconds : 0;
    state.counters["memcpy_us"] =
        copySeconds * 1e6 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK_CAPTURE(BM_WholeFrameBlit, SrcCopy, zv::Rop::SrcCopy)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrameBlit, SrcErase, zv::Rop::SrcErase)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WholeFrameBlit, SrcInvert, zv::Rop::SrcInvert)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
