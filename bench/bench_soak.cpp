// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A long session: GAMES games of the random player in one headless window, with the
// process's memory from /proc/self/status printed at the start, after every tenth of the
// games and at the end. Memory that keeps rising past the first tenth is a leak or a cache
// without bound. A plain program, not a Google Benchmark, so that the sanitizer build has
// it too, where the leak check at exit also runs. AddressSanitizer holds freed memory back
// (256 MB by default), which would look like growth; a small hold shows the game's own.
// With LSAN_OPTIONS=suppressions=tests/lsan.supp as test.sh sets it:
//   build-test/bench/bench_soak [GAMES] [SEED]           (1000 games, seed 1 by default)
//   ASAN_OPTIONS=quarantine_size_mb=16 build-sanitize/bench/bench_soak 1000
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/parse_number.h"
#include "harness/autoplay.h"
#include "man_fixture.h"

namespace {

// A line of /proc/self/status such as VmHWM, in kB; -1 when it is not there.
long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

struct Memory {
    long hwm = StatusKb("VmHWM");
    long rss = StatusKb("VmRSS");
};

void Print(const char* when, int games, std::int64_t frames, const Memory& m) {
    std::printf("soak %-5s %6d games %9lld frames  VmHWM %8ld kB  VmRSS %8ld kB\n", when, games,
                static_cast<long long>(frames), m.hwm, m.rss);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const auto games = zv::ParseNumber<int>(argc > 1 ? argv[1] : "1000");
    const auto seed = zv::ParseNumber<std::uint64_t>(argc > 2 ? argv[2] : "1");
    if (argc > 3 || !games || *games < 1 || !seed) {
        std::fprintf(stderr, "usage: bench_soak [GAMES] [SEED]\n");
        return 2;
    }
    const auto dir = zv::testing::FreshTempDir("soak");
    const auto began = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    Memory firstTenth, last;
    {
        zv::HeadlessBackend be;
        auto game = zv::testing::MakeHeadlessGame(be, dir, *seed);
        zv::Man& man = *game.man;
        zv::Autoplay player(*seed);
        be.keySource = [&](zv::Key key, std::uint32_t now) {
            return player.Held(man.v, man.Star.visible, key, now);
        };
        const int step = std::max(1, *games / 10);
        man.hooks.onLoad = [&] { Print("start", 0, 0, Memory{}); };
        man.hooks.onFrame = [&] { ++frames; };
        man.hooks.onTitle = [&] {
            if (man.gamesEnded % step == 0 || man.gamesEnded == *games) {
                const Memory m;
                if (man.gamesEnded == step) firstTenth = m;
                last = m;
                Print(man.gamesEnded == *games ? "end" : "", man.gamesEnded, frames, m);
            }
            if (man.gamesEnded >= *games) man.loop.RequestClose();
        };
        try {
            man.Load();
            man.Run();
        } catch (const zv::ProgramEnd&) {
        }
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "soak: %d games, %lld frames in %.1f s; VmRSS after the first tenth %ld kB, "
        "at the end %ld kB (%+ld kB); peak %ld kB\n",
        *games, static_cast<long long>(frames), secs, firstTenth.rss, last.rss,
        last.rss - firstTenth.rss, last.hwm);
    std::filesystem::remove_all(dir);
    return 0;
}
