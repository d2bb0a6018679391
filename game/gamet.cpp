// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/gamet.h"

#include "field/pt.h"
#include "game/die.h"
#include "game/man.h"

namespace zv {
namespace {

// The frame period is 40 - Level ms: a frame is due once more than that has passed.
constexpr std::int64_t kBasePeriod = 40;
constexpr int kLevelStep = 500;
// The assist, beside the design, for players who find the game too fast: the level rises
// half as often, so the period shortens half as often.
constexpr int kAssistedLevelStep = 2 * kLevelStep;

constexpr int kHealAmount = 20;
constexpr const char* kHealSound = "paku";

void DeathFound(Man& m, i16 cause) {
    m.v.DeathRow = cause;
    // The death sequence and the title cannot be paused.
    m.be.SetPlaying(false);
    if (m.hooks.onDeath) m.hooks.onDeath();
    Die(m);
}

// Acts on what the frame's collision tests found, as the last step of the frame.
void AfterFrame(Man& m, Collision found) {
    switch (found) {
        case Collision::Fall:
            DeathFound(m, kFall);
            break;
        case Collision::Crash:
            DeathFound(m, kCrash);
            break;
        case Collision::Heal:
            m.LIFE.width += kHealAmount;
            m.vamo.PlayEffect(kHealSound, 0);
            if (m.LIFE.width > kFullLife) m.LIFE.width = kFullLife;
            break;
        case Collision::None:
            break;
    }
}

}  // namespace

void Gamet(Man& m) {
    GameRecord& v = m.v;
    const std::int64_t step = m.Assisted() ? kAssistedLevelStep : kLevelStep;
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
        if (m.LIFE.width == 1) DeathFound(m, kExhaustion);
        m.frame.shown = m.be.NeedsFrames() || (m.hooks.readsFrame && m.hooks.readsFrame());
        const Collision found = PT(v, m.frame);
        // The finished frame is shown before anything is done about what it found, so a
        // death shows the frame it happened in and a heal's gauge shows up a frame later.
        m.Refresh();
        AfterFrame(m, found);
        v.Distance += 1;
        if (static_cast<std::int64_t>(v.Distance) >= step * v.Level + step) {
            v.Level = W16(v.Level + 1);
        }
        if (m.hooks.onFrame) m.hooks.onFrame();
        // A pause the player asked for is taken here, between two frames; the clock does
        // not see it, so the next frame is due as if no time had passed.
        m.be.HoldIfPaused();
        m.Pump();
    }
}

}  // namespace zv
