// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The spawner: the phase counter, the rolls and what they make, and the 40-slot pool.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "field/loadmap.h"
#include "field/pt.h"
#include "man_fixture.h"

namespace zv {
namespace {

// The draw that makes a given roll: far from a tie, and below 1 for the roll 30.
double DrawFor(int roll) {
    return roll == 30 ? 29.8 / 30.0 : (roll + 0.2) / 30.0;
}
constexpr int kEmptyRoll = 25;

class SpawnerTest : public testing::ManFixture {
   protected:
    void SetUp() override {
        ManFixture::SetUp();
        man->rng.source = [this] {
            ++draws;
            if (script.empty()) return DrawFor(kEmptyRoll);
            const double d = script.front();
            script.pop_front();
            return d;
        };
    }
    // A wave with the given draws for lanes 1 to 8, spawned at the given phase.
    void Wave(std::vector<double> lanes, int waveNoAfter = 1) {
        ASSERT_EQ(lanes.size(), 8u);
        script.assign(lanes.begin(), lanes.end());
        man->v.WaveNo = static_cast<i16>((waveNoAfter + 4) % 5);
        man->v.WaveDue = 1;
        LoadMap(man->v, man->rng);
        ASSERT_EQ(man->v.WaveNo, waveNoAfter);
    }
    // Draws for a wave with one roll in one lane and nothing elsewhere.
    static std::vector<double> OneLane(int lane, double draw) {
        std::vector<double> d(8, DrawFor(kEmptyRoll));
        d[static_cast<size_t>(lane - 1)] = draw;
        return d;
    }

    std::deque<double> script;
    int draws = 0;
};

TEST_F(SpawnerTest, EachBandOfRolls) {
    struct Case {
        int roll, waveNo;
        bool takesSlot;
        int kind;
    } cases[] = {
        {0, 1, true, kHole},   {3, 1, true, kHole},  {4, 1, true, kBlock}, {4, 3, true, kBlock},
        {10, 1, true, kHole},  {10, 0, true, kHole}, {11, 1, true, kFree}, {16, 1, true, kHealTile},
        {16, 2, true, kFree},  {16, 0, true, kFree}, {20, 1, true, kFree}, {21, 1, false, kFree},
        {30, 1, false, kFree},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "roll " << c.roll << " at WaveNo " << c.waveNo);
        man->v = GameRecord{};
        const int lane = n++ % 8 + 1;
        const int slot = 7;
        man->v.NextObj = slot;
        // Stale values of a slot freed earlier.
        man->v.ObjX[slot] = 11;
        man->v.ObjCol[slot] = 12;
        man->v.ObjY[slot] = 13;
        Wave(OneLane(lane, DrawFor(c.roll)), c.waveNo);
        EXPECT_EQ(man->v.ObjKind[slot], c.kind);
        EXPECT_EQ(man->v.NextObj, c.takesSlot ? slot + 1 : slot);
        if (c.takesSlot) {
            EXPECT_EQ(man->v.ObjX[slot], 30 * lane + 135);
            EXPECT_EQ(man->v.ObjCol[slot], 30 * lane + 30);
            EXPECT_EQ(man->v.ObjY[slot], 0);
        } else {
            EXPECT_EQ(man->v.ObjX[slot], 11);
            EXPECT_EQ(man->v.ObjCol[slot], 12);
            EXPECT_EQ(man->v.ObjY[slot], 13);
        }
        // No other slot is touched.
        for (int s = 0; s < kSlots; ++s) {
            if (s != slot) {
                ASSERT_EQ(man->v.ObjKind[s], kFree) << "slot " << s;
            }
        }
    }
}

TEST_F(SpawnerTest, TiesRoundToEven) {
    struct Case {
        double draw;
        double product;  // what 30 x draw gives in double precision
        int roll, kind;
    } cases[] = {
        {0.25, 7.5, 8, kHole},
        {0.15, 4.5, 4, kBlock},       // rounding half up would give 5, a hole
        {0.55, 16.5, 16, kHealTile},  // half up would give 17, nothing
        {0.75, 22.5, 22, kFree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ASSERT_EQ(30 * c.draw, c.product);
        man->v = GameRecord{};
        // In lane 8, so that Roll keeps it after the wave.
        Wave(OneLane(8, c.draw));
        EXPECT_EQ(man->v.Roll, c.roll);
        EXPECT_EQ(man->v.ObjKind[0], c.kind);
    }
}

TEST_F(SpawnerTest, WaveFillsLanesLeftToRightInConsecutiveSlots) {
    man->v.NextObj = 20;
    Wave({DrawFor(0), DrawFor(21), DrawFor(4), DrawFor(12), DrawFor(16), DrawFor(30), DrawFor(7),
          DrawFor(19)});
    EXPECT_EQ(draws, 8);
    EXPECT_EQ(man->v.WaveDue, 0);
    EXPECT_EQ(man->v.Roll, 19);
    EXPECT_EQ(man->v.NextObj, 26);
    const int lanes[] = {1, 3, 4, 5, 7, 8};
    const int kinds[] = {kHole, kBlock, kFree, kHealTile, kHole, kFree};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(man->v.ObjX[20 + k], 30 * lanes[k] + 135);
        EXPECT_EQ(man->v.ObjCol[20 + k], 30 * lanes[k] + 30);
        EXPECT_EQ(man->v.ObjKind[20 + k], kinds[k]);
    }
}

TEST_F(SpawnerTest, WaveOfHighRollsTakesNoSlot) {
    man->v.NextObj = 5;
    man->v.ObjKind[5] = kHole;  // an obstacle still on the road
    man->v.ObjY[5] = 120;
    const GameRecord before = man->v;
    Wave({DrawFor(21), DrawFor(30), DrawFor(25), DrawFor(21), DrawFor(29), DrawFor(22), DrawFor(30),
          DrawFor(23)});
    EXPECT_EQ(draws, 8);
    EXPECT_EQ(man->v.NextObj, 5);
    EXPECT_EQ(man->v.Roll, 23);
    for (int s = 0; s < kSlots; ++s) {
        ASSERT_EQ(man->v.ObjKind[s], before.ObjKind[s]);
        ASSERT_EQ(man->v.ObjX[s], before.ObjX[s]);
        ASSERT_EQ(man->v.ObjY[s], before.ObjY[s]);
        ASSERT_EQ(man->v.ObjCol[s], before.ObjCol[s]);
    }
}

TEST_F(SpawnerTest, NextObjWrapsFrom39) {
    man->v.NextObj = 38;
    Wave({DrawFor(0), DrawFor(25), DrawFor(13), DrawFor(2), DrawFor(25), DrawFor(25), DrawFor(25),
          DrawFor(25)});
    EXPECT_EQ(man->v.ObjKind[38], kHole);
    EXPECT_EQ(man->v.ObjX[39], 30 * 3 + 135);  // a roll of 13 uses slot 39 up
    EXPECT_EQ(man->v.ObjKind[39], kFree);
    EXPECT_EQ(man->v.ObjX[0], 30 * 4 + 135);
    EXPECT_EQ(man->v.ObjKind[0], kHole);
    EXPECT_EQ(man->v.NextObj, 1);
}

TEST_F(SpawnerTest, PhaseAdvancesEveryCallAndOnlyARequestDraws) {
    const int expect[] = {1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
    for (int want : expect) {
        LoadMap(man->v, man->rng);
        ASSERT_EQ(man->v.WaveNo, want);
    }
    EXPECT_EQ(draws, 0);
    man->v.WaveDue = 2;  // only exactly 1 is a request
    LoadMap(man->v, man->rng);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(man->v.NextObj, 0);
}

// Over a long game the spawner only ever fills free slots: obstacles leave the road before
// the pool comes round to them again.
class LongRunTest : public SpawnerTest {
   protected:
    // Counts the slot-taking rolls that found their slot still active.
    int Overwrites(int frames) {
        LoadToTitle();
        SetUpGame();
        GameRecord& v = man->v;
        // The runner stands in column 0, where no obstacle comes, so nobody dies.
        v.LaneBase = -60;
        v.CharX = v.CharTX = 0;
        int overwritten = 0;
        taken = 0;
        man->rng.onDraw = [&](double d) {
            if (RoundHalfEven(30 * d) > 20) return;
            ++taken;
            if (v.ObjKind[v.NextObj] != kFree) ++overwritten;
        };
        for (int frame = 0; frame < frames; ++frame) {
            PT(man->v, man->frame);
            if (man->gamesEnded != 0) break;
        }
        man->rng.onDraw = nullptr;
        EXPECT_EQ(man->gamesEnded, 0);
        return overwritten;
    }
    int taken = 0;
};

TEST_F(LongRunTest, RandomWaves) {
    man->rng.source = nullptr;
    man->rng.Seed(99);
    EXPECT_EQ(Overwrites(3000), 0);
    EXPECT_GT(taken, 800);
}

TEST_F(LongRunTest, FullWaves) {
    // Every lane of every wave a heal tile: the most slots a wave can take.
    man->rng.source = [] { return 0.55; };
    EXPECT_EQ(Overwrites(3000), 0);
    EXPECT_EQ(taken, 8 * 199);  // waves in frames 16, 31, ..., 2986
}

}  // namespace
}  // namespace zv
