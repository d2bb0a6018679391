// A thousand games of the random player on the headless backend, as `zorvath --headless
// --games 1000 --input random:1` plays them: the time they take and the frames per second.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "harness/autoplay.h"
#include "man_fixture.h"

namespace {

void BM_ThousandRandomGames(benchmark::State& state) {
    const auto dir = zv::testing::FreshTempDir("bench");
    const int games = static_cast<int>(state.range(0));
    std::int64_t frames = 0;
    for (auto _ : state) {
        zv::HeadlessBackend be;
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
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ThousandRandomGames)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
