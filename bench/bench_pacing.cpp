// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Thirty seconds of play at level 0 on the machine's clock: the processor time the game
// takes while it waits between frames, how many frames begin in the millisecond they are
// due, and how late a music that loops every second restarts after its due millisecond.
// Figures are printed as counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "game/gamet.h"
#include "man_fixture.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_PlayAtLevelZero(benchmark::State& state) {
    const auto dir = zv::testing::FreshTempDir("bench");
    zv::HeadlessBackend be;
    be.UseRealClock();
    auto game = zv::testing::MakeHeadlessGame(be, dir, 1);
    zv::Man& man = *game.man;
    man.Load();
    man.SabTimer();
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        long frames = 0, onTime = 0;
        long late[10] = {};
        std::int32_t last = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        man.hooks.onFrame = [&] {
            zv::GameRecord& v = man.v;
            if (frames > 0 && v.LastTick - last == 41) ++onTime;
            if (frames > 0) ++late[std::min<std::int32_t>(v.LastTick - last - 41, 9)];
            last = v.LastTick;
            ++frames;
            // Hold the game at level 0, with no obstacles and a full gauge.
            v.Level = 0;
            v.Distance = 1;
            man.LIFE.width = zv::kFullLife;
            for (auto& k : v.ObjKind) k = 0;
            const auto wall = std::chrono::steady_clock::now() - wallStart;
            if (std::chrono::duration<double>(wall).count() >= seconds) v.GameState = 2;
        };
        // A short loop, so that the music falls due often: how late do its restarts come?
        constexpr std::int32_t kLoop = 997;
        std::vector<std::int64_t> restartLate;
        std::uint32_t due = 0;
        man.vamo.onMusic = [&](const std::string&, std::int32_t) {
            const std::uint32_t now = be.Ticks();
            if (due != 0) restartLate.push_back(static_cast<std::int32_t>(now - due));
            due = now + kLoop + 1;
        };
        man.vamo.PlayMusic("VamoM", kLoop);
        man.v.GameState = 0;
        man.v.CharX = man.v.CharTX = 160;
        man.v.CharY = man.v.GroundY = 180;
        man.v.LaneBase = 15;
        man.v.Anim[zv::kScrollStep] = 3;
        zv::Gamet(man);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.counters["cpu_percent_of_core"] = 100.0 * (CpuSeconds() - cpuStart) / wall;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["late_1ms"] = static_cast<double>(late[1]);
        state.counters["late_more"] = static_cast<double>(frames - 1 - late[0] - late[1]);
        std::int64_t latest = 0, total = 0;
        for (const std::int64_t l : restartLate) {
            latest = std::max(latest, l);
            total += l;
        }
        state.counters["music_restarts"] = static_cast<double>(restartLate.size());
        state.counters["restart_late_ms_max"] = static_cast<double>(latest);
        state.counters["restart_late_ms_mean"] =
            restartLate.empty()
                ? 0
                : static_cast<double>(total) / static_cast<double>(restartLate.size());
        state.counters["on_time_percent"] =
            frames > 1 ? 100.0 * static_cast<double>(onTime) / static_cast<double>(frames - 1) : 0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayAtLevelZero)->Arg(30)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
