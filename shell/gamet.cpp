#include "shell/gamet.h"

#include "field/pt.h"
#include "records/die.h"
#include "shell/man.h"

namespace zv {
namespace {

// The frame period is 40 - Level ms: a frame is due once more than that has passed.
constexpr std::int64_t kBasePeriod = 40;
constexpr int kLevelStep = 500;

}  // namespace

void Gamet(Man& m) {
    GameRecord& v = m.v;
    v.LastTick = static_cast<i32>(m.be.Ticks());
    for (;;) {
        m.Evt3();
        v.NowTick = static_cast<i32>(m.be.Ticks());
        const std::uint32_t elapsed =
            static_cast<std::uint32_t>(v.NowTick) - static_cast<std::uint32_t>(v.LastTick);
        const std::int64_t period = kBasePeriod - v.Level;
        if (static_cast<std::int64_t>(elapsed) <= period) {
            // Not due: sleep until it is, or until the music is due to restart. The music
            // check still runs on every turn and nothing is pumped.
            m.loop.SleepUntilFrame(static_cast<std::uint32_t>(v.LastTick) +
                                   static_cast<std::uint32_t>(period + 1));
            continue;
        }
        v.LastTick = static_cast<i32>(m.be.Ticks());
        if (v.GameState != kRunning) return;
        m.LIFE.width -= 1;
        if (m.LIFE.width == 1) {
            v.DeathRow = kExhaustion;
            Die(m);
        }
        PT(m);
        v.Distance += 1;
        if (static_cast<std::int64_t>(v.Distance) >=
            static_cast<std::int64_t>(kLevelStep) * v.Level + kLevelStep) {
            v.Level = W16(v.Level + 1);
        }
        if (m.hooks.onFrame) m.hooks.onFrame();
        m.Pump();
    }
}

}  // namespace zv
