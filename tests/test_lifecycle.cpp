// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Many games in a row on the headless backend, from the title through play, death, the
// game-over screen and back, until the window is closed; then the best-distance file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "field/occupancy.h"
#include "man_fixture.h"
#include "platform/event_loop.h"
#include "records/hiscore.h"

namespace zv {
namespace {

using testing::ManFixture;

// How a game is played: no keys at all, random keys, or watching the road.
enum class Style { Idle, Random, Careful };

// The keys wanted for one frame. Decide fills it and the test's key source reads it at each poll;
// a default one presses nothing.
struct Keys {
    bool left = false, right = false, space = false;
};

class LifeCycle : public ManFixture {
   protected:
    Pixel At(int col, int row) const { return MapGet(man->MAP, col, row); }
    // Both end rows are included.
    bool Has(int col, int rowFrom, int rowTo, Pixel what) const {
        for (int r = rowFrom; r <= rowTo; ++r) {
            if (At(col, r) == what) return true;
        }
        return false;
    }
    // The column range is tested first, so the map is not read for a column outside 2 to 9.
    bool Safe(int col) const {
        return col >= 2 && col <= 9 && !Has(col, 2, 6, kMapBlock) && !Has(col, 4, 6, kMapHole);
    }

    // Keys for the next frame, from what is on the road now.
    Keys Decide(Style style) {
        Keys k;
        const GameRecord& v = man->v;
        std::uniform_real_distribution<double> u(0.0, 1.0);
        if (style == Style::Idle) return k;
        if (style == Style::Random) {
            // Left and right are drawn independently, so both can be down in the same frame.
            k.left = u(input) < 0.05;
            k.right = u(input) < 0.05;
            k.space = u(input) < 0.08;
            return k;
        }
        const int col = FloorDiv(v.CharX, kCell);
        // Until CharX has reached CharTX and Jumping is back to 0, no key is given, so one
        // decision plays out before the next is made.
        const bool settled = v.CharX == v.CharTX && v.Jumping == 0;
        if (!settled) return k;
        if (Has(col, 2, 6, kMapBlock)) {
            const bool leftFirst = u(input) < 0.5;
            const int a = leftFirst ? col - 1 : col + 1, b = leftFirst ? col + 1 : col - 1;
            // With no safe side it still steps to the first choice. In column 5 with left first, a
            // is 4 and b is 6: if only 6 is safe it goes right, if neither is it goes left.
            const int to = Safe(a) ? a : Safe(b) ? b : a;
            (to < col ? k.left : k.right) = true;
        } else if (At(col, 5) == kMapHole) {
            k.space = true;
        }
        return k;
    }

    // The fixed seed makes runs repeatable. Decide, the key source and onStart all draw from this
    // one generator, so an added or dropped draw changes every game after it.
    std::mt19937 input{20240611};
};

// The hooks and sources below share these locals and drive everything from inside Run: onStart
// picks a style, onFrame decides keys, the key source hands them out, onDie and onTitle keep the
// tally.
TEST_F(LifeCycle, ManyGamesEndByEveryCauseAndTheBestDistanceIsKept) {
    // Play goes on past 12 games until all three causes have occurred; the upper limit makes a
    // cause that never comes fail the checks at the end instead of looping for good.
    constexpr int kMinGames = 12, kMaxGames = 400;
    std::map<i16, int> causes;
    int games = 0, deaths = 0, titles = 0;
    i32 best = std::numeric_limits<i32>::min();
    Style style = Style::Careful;
    Keys next;
    bool sawScreen = false;

    std::uniform_real_distribution<double> u(0.0, 1.0);
    be->keySource = [&](Key k, std::uint32_t) {
        const GameRecord& v = man->v;
        if (v.GameState == kGameOver) {
            // The picture is compared once per game, at the first key poll of the game-over state.
            // DeathRow serves both as the cause and as the top row of the matching 148 by 22 strip
            // in SERI.
            if (!sawScreen) {
                sawScreen = true;
                int wrong = 0;
                for (int y = 0; y < 22; ++y) {
                    for (int x = 0; x < 148; ++x) {
                        wrong += man->MAS[3].Get(130 + x, 180 + y) !=
                                 man->pic.SERI.Get(x, v.DeathRow + y);
                    }
                }
                EXPECT_EQ(wrong, 0) << "game " << games;
            }
            return k == Key::Space;
        }
        // Space comes down on about one poll in five, so the stay at the title varies. The draw is
        // made only when Space is asked for.
        if (games == 0 || v.GameState == kBackAtTitle) return k == Key::Space && u(input) < 0.2;
        switch (k) {
            case Key::Left:
                return next.left;
            case Key::Right:
                return next.right;
            case Key::Space:
                return next.space;
        }
        return false;
    };
    man->hooks.onStart = [&] {
        // `games` still counts the earlier games here: the first must start at distance 0, later
        // ones at 1.
        EXPECT_EQ(man->v.Distance, games == 0 ? 0 : 1) << "game " << games + 1;
        ++games;
        sawScreen = false;
        // Keys decided in the last game must not carry over into this one.
        next = Keys{};
        // Mostly careful players, so that some games last until the gauge runs out.
        const double r = u(input);
        style = r < 0.15 ? Style::Idle : r < 0.35 ? Style::Random : Style::Careful;
    };
    man->hooks.onFrame = [&] {
        if (man->v.GameState == kRunning) next = Decide(style);
    };
    man->hooks.onDie = [&] {
        ++deaths;
        ++causes[man->v.DeathRow];
        // Updated before the comparison, since BestDist must already include this game when onDie
        // runs.
        best = std::max(best, man->v.Distance);
        EXPECT_EQ(man->v.BestDist, best);
    };
    man->hooks.onTitle = [&] {
        ++titles;
        EXPECT_EQ(be->caption, "Zorvath --- 最高逃亡距離 " + std::to_string(best) + " m");
    };
    auto done = [&] {
        const bool allCauses = causes[kFall] > 0 && causes[kCrash] > 0 && causes[kExhaustion] > 0;
        return (games >= kMinGames && allCauses) || games >= kMaxGames;
    };
    // Closing only back at the title lets the last game finish, which is why deaths and titles
    // must both equal games below.
    be->closeSource = [&](std::uint32_t) { return done() && man->v.GameState == kBackAtTitle; };

    man->Load();
    EXPECT_THROW(man->Run(), ProgramEnd);

    EXPECT_GE(games, kMinGames);
    EXPECT_EQ(deaths, games);
    EXPECT_EQ(titles, games);
    const std::string tally = "fall " + std::to_string(causes[kFall]) + ", crash " +
                              std::to_string(causes[kCrash]) + ", exhaustion " +
                              std::to_string(causes[kExhaustion]);
    EXPECT_GT(causes[kFall], 0) << tally;
    EXPECT_GT(causes[kCrash], 0) << tally;
    EXPECT_GT(causes[kExhaustion], 0) << tally;
    // Looking up a cause adds it to the map with a zero, so all three are present by now; only an
    // unexpected fourth value can break this check.
    EXPECT_EQ(causes.size(), 3u) << "a death with an unknown cause";

    // A new file object and an empty record show that the best came from disk, not from memory.
    BestDistanceFile fresh(dataDir.string(), "");
    GameRecord back;
    fresh.HISCORE(back);
    EXPECT_EQ(back.BestDist, best);
    EXPECT_GT(best, 351) << "an exhaustion lasts at least 351 frames";
}

}  // namespace
}  // namespace zv
