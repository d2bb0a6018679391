// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The fall, crash and heal tests on scripted games: one obstacle placed in the slot arrays,
// the keys given frame by frame, and the spawner kept quiet so nothing else comes down the
// road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "field/occupancy.h"
#include "man_fixture.h"

namespace zv {
namespace {

using testing::ManFixture;

struct StopGame {};

constexpr int kNone = 0;
constexpr int kRunFrames = 60;

struct Case {
    std::string name;
    // The obstacle, in map column `col`; game frame `placeAt` is the first of its life.
    i16 kind = kFree;
    int col = 5;
    int placeAt = 1;
    // Keys: Space in these frames (or always), one lane change left or right.
    std::vector<int> space = {};
    bool spaceAlways = false;
    int leftAt = kNone, rightAt = kNone;
    // The gauge is set to `lifeSet` at the end of frame `lifeAfter` (0: before frame 1).
    int lifeAfter = kNone, lifeSet = kNone;
    // The whole map is painted `fill` at the end of frame `fillAfter`.
    int fillAfter = kNone;
    Pixel fill = kWhite;

    // Expected: the death (frame 0 for none), its cause and the runner's x then.
    int deathAt = kNone;
    i16 cause = kFall;
    int xAtDeath = -1;
    // Frames in which a heal acted, and the gauge at the end of frame `lifeAt`.
    std::vector<int> heals = {};
    int lifeAt = kNone, life = 0;
};

struct Outcome {
    std::vector<int> deaths;
    std::vector<i16> causes;
    std::vector<int> xs;
    std::vector<int> heals;
    std::vector<int> lifeAtEnd;  // per frame, index 1..
    bool stopped = false;
    Pixel row9 = kWhite;  // map (col, 9) when the run stopped
    i16 kindLeft = kFree;
};

class CollisionTests : public ManFixture {
   protected:
    Outcome Play(const Case& c) {
        TearDown();
        SetUp();
        Outcome out;
        out.lifeAtEnd.push_back(0);
        LoadToTitle();
        // Every lane of every wave rolls empty.
        man->rng.source = [] { return 0.99; };
        int done = 0;  // frames finished
        bool started = false, dead = false;
        auto place = [&] {
            GameRecord& v = man->v;
            v.ObjKind[0] = c.kind;
            v.ObjCol[0] = W16(30 * c.col);
            v.ObjX[0] = W16(30 * c.col + 105);
            v.ObjY[0] = 0;
        };
        auto endOfFrame = [&](int frame) {
            if (c.kind != kFree && frame + 1 == c.placeAt) place();
            if (c.lifeSet != kNone && frame == c.lifeAfter) man->LIFE.width = c.lifeSet;
            if (c.fillAfter != kNone && frame == c.fillAfter) {
                for (int y = 0; y < 15; ++y) {
                    for (int x = 0; x < 15; ++x) man->MAP.Set(x, y, c.fill);
                }
            }
        };
        be->keySource = [&](Key k, std::uint32_t) {
            if (!started) return k == Key::Space;
            if (man->v.GameState == kGameOver) return k == Key::Space;
            if (dead) return false;
            const int frame = done + 1;
            switch (k) {
                case Key::Space:
                    return c.spaceAlways ||
                           std::find(c.space.begin(), c.space.end(), frame) != c.space.end();
                case Key::Left:
                    return frame == c.leftAt;
                case Key::Right:
                    return frame == c.rightAt;
            }
            return false;
        };
        man->hooks.onStart = [&] {
            started = true;
            endOfFrame(0);
        };
        man->hooks.onDie = [&] {
            dead = true;
            out.deaths.push_back(done + 1);
            out.causes.push_back(man->v.DeathRow);
            out.xs.push_back(man->v.CharX);
        };
        man->vamo.onEffect = [&](const std::string& name, std::int16_t wait) {
            if (name == "paku") {
                EXPECT_EQ(wait, 0) << "the heal sound must not hold the game";
                out.heals.push_back(done + 1);
            }
        };
        man->hooks.onFrame = [&] {
            ++done;
            out.lifeAtEnd.push_back(static_cast<int>(man->LIFE.width));
            if (dead) return;
            endOfFrame(done);
            if (done >= kRunFrames) {
                out.row9 = man->MAP.Get(c.col, 9);
                out.kindLeft = man->v.ObjKind[0];
                throw StopGame{};
            }
        };
        be->Advance(1);
        try {
            man->Pump();
        } catch (const StopGame&) {
            out.stopped = true;
        }
        return out;
    }
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({.name = "hole, no jump", .kind = kHole, .deathAt = 30, .cause = kFall});
    // A jump holds Jumping at 1 for the tests of 12 frames; the hole is under the runner in
    // its 30th to 34th frames.
    for (int s = 21; s <= 32; ++s) {
        Case c{.name = "hole, jump starts in its frame " + std::to_string(s),
               .kind = kHole,
               .space = {s}};
        if (s < 23) c.deathAt = s + 12;  // lands on it
        if (s > 30) c.deathAt = 30;      // still on the ground when it arrives
        cases.push_back(c);
    }
    // Space held all along: landings in game frames 13, 26, 39; the hole placed so that its
    // 34th frame is game frame 39.
    cases.push_back({.name = "hole meets the landing frame",
                     .kind = kHole,
                     .placeAt = 6,
                     .spaceAlways = true,
                     .deathAt = 39,
                     .cause = kFall});
    cases.push_back({.name = "block under a jumping runner",
                     .kind = kBlock,
                     .space = {25},
                     .deathAt = 30,
                     .cause = kCrash});
    cases.push_back(
        {.name = "block, on the ground", .kind = kBlock, .deathAt = 30, .cause = kCrash});
    cases.push_back({.name = "block in the next column", .kind = kBlock, .col = 6});
    cases.push_back({.name = "heal under a jump",
                     .kind = kHealTile,
                     .space = {29},
                     .lifeAfter = 28,
                     .lifeSet = 200,
                     .heals = {}});
    // Gauge 200 after frame 20; jump 21..32, landing in 33.
    cases.push_back({.name = "heal after the landing",
                     .kind = kHealTile,
                     .space = {21},
                     .lifeAfter = 20,
                     .lifeSet = 200,
                     .heals = {33, 34},
                     .lifeAt = 35,
                     .life = 200 - 15 + 40});
    cases.push_back({.name = "heal on the ground, all five frames",
                     .kind = kHealTile,
                     .lifeAfter = 25,
                     .lifeSet = 100,
                     .heals = {30, 31, 32, 33, 34},
                     .lifeAt = 34,
                     .life = 100 - 9 + 100});
    // 341 at the end of frame 29: 340 at frame 30's test, then 352 at each later one.
    cases.push_back({.name = "heal caps the gauge at 353",
                     .kind = kHealTile,
                     .lifeAfter = 29,
                     .lifeSet = 341,
                     .heals = {30, 31, 32, 33, 34},
                     .lifeAt = 34,
                     .life = 353});
    cases.push_back({.name = "heal at 352",
                     .kind = kHealTile,
                     .lifeAfter = 29,
                     .lifeSet = 353,
                     .heals = {30, 31, 32, 33, 34},
                     .lifeAt = 30,
                     .life = 353});
    // Left in frame 1 takes the runner from 160 to 130 by frame 7; Right in frame 29 eases it
    // back: 135, 140, 145 in column 4, 150 in column 5 in frame 33.
    cases.push_back({.name = "easing right enters column 5 at 150",
                     .kind = kBlock,
                     .col = 5,
                     .leftAt = 1,
                     .rightAt = 29,
                     .deathAt = 33,
                     .cause = kCrash,
                     .xAtDeath = 150});
    // Left in frame 29: 155 and 150 still in column 5, 145 in column 4 in frame 32.
    cases.push_back({.name = "easing left enters column 4 at 145",
                     .kind = kBlock,
                     .col = 4,
                     .leftAt = 29,
                     .deathAt = 32,
                     .cause = kCrash,
                     .xAtDeath = 145});
    // The gauge reaches 1 in frame 2; that frame's tests run on the reset state after the
    // death, with the map painted full just before.
    const std::pair<const char*, Pixel> fills[] = {
        {"holes", kMapHole}, {"blocks", kMapBlock}, {"heal tiles", kMapHeal}};
    for (const auto& [what, fill] : fills) {
        cases.push_back({.name = std::string("exhaustion, map full of ") + what,
                         .lifeAfter = 0,
                         .lifeSet = 3,
                         .fillAfter = 1,
                         .fill = fill,
                         .deathAt = 2,
                         .cause = kExhaustion});
    }
    return cases;
}

void Check(const Case& c, const Outcome& out, i16 stateAfter) {
    if (c.deathAt == kNone) {
        EXPECT_TRUE(out.stopped);
        EXPECT_TRUE(out.deaths.empty()) << "died in frame " << out.deaths.front();
    } else {
        ASSERT_EQ(out.deaths.size(), 1u);
        EXPECT_EQ(out.deaths[0], c.deathAt);
        EXPECT_EQ(out.causes[0], c.cause);
        if (c.xAtDeath >= 0) {
            EXPECT_EQ(out.xs[0], c.xAtDeath);
        }
        EXPECT_EQ(stateAfter, kBackAtTitle);
    }
    if (c.kind == kHealTile || c.deathAt != kNone) {
        EXPECT_EQ(out.heals, c.heals);
    }
    if (c.lifeAt != kNone) {
        ASSERT_LT(static_cast<size_t>(c.lifeAt), out.lifeAtEnd.size());
        EXPECT_EQ(out.lifeAtEnd[c.lifeAt], c.life);
    }
}

TEST_F(CollisionTests, ScriptedGames) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Outcome out = Play(c);
        Check(c, out, man->v.GameState);
    }
}

// Freed in its 48th frame, a hole jumped over leaves its pixel in row 9 of the runner's
// column, and the runner runs on over it.
TEST_F(CollisionTests, FreedObstacleLeavesItsPixelInRow9) {
    const Outcome out = Play({.name = "", .kind = kHole, .space = {25}});
    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(out.deaths.empty());
    EXPECT_EQ(out.kindLeft, kFree) << "the hole should have been freed by frame 60";
    EXPECT_EQ(out.row9, kMapHole);
}

}  // namespace
}  // namespace zv
