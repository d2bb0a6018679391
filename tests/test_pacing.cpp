// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The frame loop on the virtual clock: when frames begin, the level, the clock's wrap, the
// end of a game by exhaustion and the state the next game starts from; and how long the
// page naps on its timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/gamet.h"
#include "man_fixture.h"
#include "platform/timer_naps.h"

namespace zv {
namespace {

class PacingTest : public testing::ManFixture {
   protected:
    void SetUp() override {
        ManFixture::SetUp();
        // Every roll leaves its lane empty: no obstacle, no heal tile.
        man->rng.source = [] { return 0.9; };
        be->closeSource = [this](std::uint32_t) {
            ++pumps;
            return false;
        };
    }
    // Plays `frames` frames of a game set up at the current clock, noting when each began.
    void Play(int frames, bool fullGauge = false) {
        man->hooks.onFrame = [this, frames, fullGauge] {
            starts.push_back(static_cast<std::uint32_t>(man->v.LastTick));
            levels.push_back({man->v.Distance, man->v.Level});
            if (fullGauge) man->LIFE.width = kFullLife;
            if (static_cast<int>(starts.size()) == frames) man->v.GameState = kBackAtTitle;
        };
        Gamet(*man);
    }

    struct DistanceLevel {
        i32 distance;
        i16 level;
    };
    std::vector<std::uint32_t> starts;
    std::vector<DistanceLevel> levels;
    int pumps = 0;
};

TEST_F(PacingTest, FrameBeginsOnceMoreThanThePeriodHasPassed) {
    struct Case {
        i16 level;
        std::uint32_t gap;  // ms from one frame's beginning to the next
    } cases[] = {{0, 41}, {1, 40}, {20, 21}, {39, 2}, {40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Level " << c.level);
        man->v = GameRecord{};
        LoadToTitle();
        SetUpGame();
        man->v.Level = c.level;
        starts.clear();
        pumps = 0;
        const std::uint32_t entry = be->Ticks();
        Play(6);
        ASSERT_EQ(starts.size(), 6u);
        EXPECT_EQ(starts[0], entry + c.gap);
        for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], c.gap);
        // One pump per frame; the turns spent waiting pump nothing.
        EXPECT_EQ(pumps, 6);
    }
}

TEST_F(PacingTest, FromLevel41OnNoTurnWaits) {
    const i16 levels41[] = {41, 64, 1000, 32767};
    for (i16 level : levels41) {
        SCOPED_TRACE(level);
        LoadToTitle();
        SetUpGame();
        man->v.Level = level;
        man->v.Distance = 0;
        starts.clear();
        pumps = 0;
        const std::uint64_t waited = be->waitedMs;
        const std::uint32_t entry = be->Ticks();
        Play(20);
        EXPECT_EQ(be->waitedMs, waited);
        ASSERT_EQ(starts.size(), 20u);
        EXPECT_EQ(starts.back(), entry);
        EXPECT_EQ(pumps, 20);
        EXPECT_EQ(man->v.Level, level);
    }
}

TEST_F(PacingTest, LevelIsDistanceOver500) {
    struct Case {
        i32 distance;
        i16 level;
        int frames;
    } cases[] = {
        {0, 0, 1100},
        // From Level 65 on the threshold 500 x Level + 500 no longer fits in 16 bits.
        {32400, 64, 700},
        {1000000, 2000, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        LoadToTitle();
        SetUpGame();
        man->v.Distance = c.distance;
        man->v.Level = c.level;
        levels.clear();
        starts.clear();
        Play(c.frames, true);
        ASSERT_EQ(levels.size(), static_cast<size_t>(c.frames));
        for (const DistanceLevel& dl : levels) {
            ASSERT_EQ(dl.level, dl.distance / 500) << "at Distance " << dl.distance;
        }
        EXPECT_EQ(levels.back().distance, c.distance + c.frames);
    }
}

TEST_F(PacingTest, ClockWrapDuringPlayKeepsThePace) {
    be->SetClock(0xFFFFFFFFu - 300);
    LoadToTitle();
    SetUpGame();
    std::vector<std::string> music;
    man->vamo.onMusic = [&](const std::string& name, std::int32_t) { music.push_back(name); };
    Play(16);
    ASSERT_EQ(starts.size(), 16u);
    EXPECT_LT(starts.back(), starts.front());  // the clock has wrapped
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 41u) << i;
    // The music's own loop check keeps time across the wrap too.
    EXPECT_TRUE(music.empty());
}

TEST_F(PacingTest, MusicCheckRunsOnWaitingTurnsToo) {
    LoadToTitle();
    SetUpGame();
    const std::uint32_t t0 = be->Ticks();
    man->vamo.PlayMusic("VamoM", 125);
    std::vector<std::uint32_t> restarts;
    man->vamo.onMusic = [&](const std::string&, std::int32_t) { restarts.push_back(be->Ticks()); };
    // Each frame takes 10 ms, so a waiting turn follows it 10 ms after it began.
    int frames = 0;
    man->hooks.onFrame = [&] {
        be->Advance(10);
        if (++frames == 4) man->v.GameState = kBackAtTitle;
    };
    Gamet(*man);
    // Frames begin at t0 + 41, 82, 123, 164. The loop length runs out at t0 + 125, and the
    // first turn after that is the waiting turn at t0 + 133, not the frame at t0 + 164.
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0], t0 + 133);
}

// Through a game long enough for three loops of the play tune, at a pace that quickens
// with the level, the tune restarts at exactly 1 ms past its length every time, while the
// frames keep their own pace.
TEST_F(PacingTest, PlayTuneRestartsOneMillisecondAfterItsLengthThroughALongGame) {
    LoadToTitle();
    SetUpGame();
    man->vamo.PlayMusic("VamoM", 38621);
    const std::uint32_t t0 = be->Ticks();
    std::vector<std::uint32_t> restarts;
    man->vamo.onMusic = [&](const std::string&, std::int32_t) { restarts.push_back(be->Ticks()); };
    Play(3300, true);
    ASSERT_EQ(starts.size(), 3300u);
    ASSERT_GT(starts.back() - t0, 3u * 38622u) << "the game is too short for three loops";
    EXPECT_EQ(restarts, (std::vector<std::uint32_t>{t0 + 38622, t0 + 2 * 38622, t0 + 3 * 38622}));
    // The wake-ups for the music leave the frames where they were: each begins once more
    // than 40 - Level ms have passed since the one before.
    for (size_t i = 1; i < starts.size(); ++i) {
        ASSERT_EQ(starts[i] - starts[i - 1], static_cast<std::uint32_t>(41 - levels[i - 1].level))
            << "frame " << i;
    }
}

// A whole game with no heal tile: the gauge runs out, the death sequence waits for Space,
// and the rest of that frame runs on the reset state.
TEST_F(PacingTest, GaugeRunsOutIn352ndFrame) {
    LoadToTitle();
    bool pressStart = false;
    // Space at the title when a test starts a game, and on the game-over screen.
    be->keySource = [&](Key k, std::uint32_t) {
        return k == Key::Space && (pressStart || man->v.GameState == kGameOver);
    };
    struct Death {
        i32 distance;
        int frame;
        double life;
        i16 row;
    };
    std::vector<Death> deaths;
    std::vector<GameRecord> startedWith;
    int frames = 0;
    man->hooks.onStart = [&] {
        pressStart = false;
        frames = 0;
        startedWith.push_back(man->v);
    };
    man->hooks.onFrame = [&] { ++frames; };
    man->hooks.onDie = [&] {
        deaths.push_back({man->v.Distance, frames + 1, man->LIFE.width, man->v.DeathRow});
    };

    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(::testing::Message() << "game " << game + 1);
        pressStart = true;
        man->StartPoll();
        ASSERT_EQ(deaths.size(), static_cast<size_t>(game + 1));
        const Death& d = deaths.back();
        EXPECT_EQ(d.frame, 352);
        EXPECT_EQ(d.distance, game == 0 ? 351 : 352);
        EXPECT_EQ(d.life, 1);
        EXPECT_EQ(d.row, kExhaustion);
        EXPECT_EQ(man->v.BestDist, game == 0 ? 351 : 352);
        EXPECT_EQ(frames, 352);
        // What the frame after the reset left behind, with nothing held.
        const GameRecord& v = man->v;
        EXPECT_EQ(v.GameState, kBackAtTitle);
        EXPECT_EQ(v.Distance, 1);
        EXPECT_EQ(v.WaveNo, 1);
        EXPECT_EQ(v.Anim[kAnimDivider], 1);
        EXPECT_EQ(v.VelY, -1);
        EXPECT_EQ(v.Jumping, 0);
        EXPECT_EQ(v.Level, 0);
    }
    ASSERT_EQ(startedWith.size(), 2u);
    EXPECT_EQ(startedWith[0].Distance, 0);
    EXPECT_EQ(startedWith[1].Distance, 1);
    EXPECT_EQ(startedWith[1].WaveNo, 1);
    EXPECT_EQ(startedWith[1].VelY, -1);
    EXPECT_EQ(man->gamesStarted, 2);
    EXPECT_EQ(man->gamesEnded, 2);
}

// The page's frame wait on a timer of whole milliseconds: a nap one shorter only where the
// least lateness of the last 16 naps surely carries the wake into the due millisecond.
TEST(TimerNaps, ShortensANapOnlyWhereTheLeastRecentLatenessCarriesItIntoTheMillisecond) {
    const struct {
        const char* what;
        std::vector<double> lateness;  // the naps before, oldest first
        double left;
        int want;
    } cases[] = {
        {"too few naps seen to judge", std::vector<double>(15, 0.3), 30.2, 31},
        {"0.8 gone and 0.3 late: past the due millisecond", std::vector<double>(16, 0.3), 30.2, 30},
        {"0.1 gone and 0.3 late: inside it", std::vector<double>(16, 0.3), 30.9, 31},
        {"a nap of 1 ms is never shortened", std::vector<double>(16, 0.9), 0.5, 1},
        {"one prompt wake among late ones keeps the longer nap",
         [] {
             std::vector<double> v(16, 0.9);
             v[3] = 0.0;
             return v;
         }(),
         30.5, 31},
        {"only the last 16 naps count",
         [] {
             std::vector<double> v(16, 0.0);
             v.insert(v.end(), 16, 0.5);
             return v;
         }(),
         30.4, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimerNaps naps;
        for (double late : c.lateness) naps.Woke(late);
        EXPECT_EQ(naps.NapMs(c.left), c.want);
    }
}

}  // namespace
}  // namespace zv
