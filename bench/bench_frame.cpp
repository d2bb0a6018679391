// The cost of one frame of play (spawner, runner step, composition into the back buffer and
// the copy to the display, nothing presented), and of the three raster operations on a
// whole frame against a plain copy of the same bytes. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include "field/pt.h"
#include "man_fixture.h"
#include "platform/blit.h"

namespace {

void BM_WholeFrame(benchmark::State& state) {
    const auto dir = zv::testing::FreshTempDir("bench");
    {
        // No kept frames and no onPresent: the window picture is never composed.
        zv::HeadlessBackend be(1000);
        auto game = zv::testing::MakeHeadlessGame(be, dir, 1);
        zv::Man& man = *game.man;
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
        // The runner keeps to column 0, where no obstacle comes, so the game never ends.
        v.LaneBase = -60;
        v.CharX = v.CharTX = 0;
        // Long enough for the road to carry its usual load of obstacles.
        for (int i = 0; i < 300; ++i) zv::PT(man.v, man.frame);
        long active = 0, frames = 0;
        for (auto _ : state) {
            zv::PT(man.v, man.frame);
            benchmark::ClobberMemory();
            if ((++frames & 63) == 0) {
                for (auto k : v.ObjKind) active += k != zv::kFree;
            }
        }
        state.counters["obstacles"] =
            frames >= 64 ? static_cast<double>(active) / static_cast<double>(frames / 64) : 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

// A whole 409 x 257 frame through one raster operation; the time shown is the blit's, and
// vs_memcpy is how many times longer it takes than memcpy of the same bytes.
void BM_WholeFrameBlit(benchmark::State& state, zv::Rop rop) {
    constexpr int kW = 409, kH = 257;
    zv::Surface src("src", 0, 0, kW, kH, zv::Border::None, zv::kWhite);
    zv::Surface dst("dst", 0, 0, kW, kH, zv::Border::None, zv::kBlack);
    std::mt19937 gen(5);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            src.Set(x, y, gen() & zv::kColourBits);
            dst.Set(x, y, gen() & zv::kColourBits);
        }
    }
    const size_t bytes = sizeof(zv::Pixel) * kW * kH;

    using Clock = std::chrono::steady_clock;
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
