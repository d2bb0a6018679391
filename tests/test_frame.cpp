// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The frame procedure: an obstacle's life on the road and the pixels a frame is made of.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "field/pt.h"
#include "harness/autoplay.h"
#include "man_fixture.h"

namespace zv {
namespace {

// What the three ways of drawing give, bit by bit, over the back-buffer pixel d.
Pixel Transparent(Pixel colour, Pixel mask, Pixel d) {
    return (colour ^ (mask & ~d)) & kColourBits;
}
Pixel Shadow(Pixel pattern, Pixel d) {
    return pattern & d;
}
Pixel Dithered(Pixel colour, Pixel pattern, Pixel d) {
    return colour & ~(pattern ^ d) & kColourBits;
}

struct Rect {
    int x, y, w, h;
    bool Has(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class FrameTest : public testing::ManFixture {
   protected:
    void SetUp() override {
        ManFixture::SetUp();
        LoadToTitle();
        SetUpGame();
        // Every roll leaves its lane empty, so only the obstacles a test places are there.
        man->rng.source = [] { return 0.9; };
        // Should a test make the runner die, the death sequence gets its Space and ends.
        be->keySource = [this](Key k, std::uint32_t) {
            return k == Key::Space && man->v.GameState == kGameOver;
        };
    }
    void Place(int slot, i16 kind, int x, int y, int col) {
        GameRecord& v = man->v;
        v.ObjKind[slot] = kind;
        v.ObjX[slot] = static_cast<i16>(x);
        v.ObjY[slot] = static_cast<i16>(y);
        v.ObjCol[slot] = static_cast<i16>(col);
    }
    // The road under a back-buffer pixel at this frame's scroll offsets.
    Pixel Road(int x, int y) const {
        return man->MAS[2].Get(x + man->v.ScrollX, y + man->v.ScrollY);
    }
    Surface& Back() { return man->MAS[1]; }

    // Checks every pixel of `area`; `expect` gives the pixel, or false for one not checked.
    template <typename Expect>
    void CheckArea(const std::string& what, Rect area, Expect expect) {
        SCOPED_TRACE(what);
        int wrong = 0;
        for (int y = area.y; y < area.y + area.h; ++y) {
            for (int x = area.x; x < area.x + area.w; ++x) {
                const Pixel want = expect(x, y);
                const Pixel got = Back().Get(x, y);
                if (got != want && ++wrong <= 5) {
                    ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << got
                                  << " instead of " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Pixels of the rectangle where the sheet's draw differs from what lay beneath.
    template <typename Draw>
    int Visible(Rect r, Draw draw) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) n += draw(x, y) != Road(x, y);
        }
        return n;
    }
};

Rect Grow(Rect r, int by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

TEST_F(FrameTest, ObstacleLivesFortyEightFrames) {
    const int slot = 3, spawnX = 165;
    Place(slot, kHole, spawnX, 0, 60);
    const Surface& ana = man->pic.ANA;
    const GameRecord& v = man->v;
    for (int k = 1; k <= 49; ++k) {
        SCOPED_TRACE(::testing::Message() << "frame " << k);
        const Surface before = Back();
        PT(man->v, man->frame);
        ASSERT_EQ(man->gamesEnded, 0);
        if (k <= 47) {
            ASSERT_EQ(v.ObjKind[slot], kHole);
            ASSERT_EQ(v.ObjY[slot], 6 * k);
            ASSERT_EQ(v.ObjX[slot], spawnX - 3 * k);
        } else {
            ASSERT_EQ(v.ObjKind[slot], kFree);
            ASSERT_EQ(v.ObjX[slot], 0);
            ASSERT_EQ(v.ObjY[slot], 0);
            ASSERT_EQ(v.ObjCol[slot], 0);
        }
        if (k == 1) {
            // First drawn at y 6, 3 px left of where it was spawned.
            const Rect tile{spawnX - 3, 6, 44, 30};
            ASSERT_GT(Visible(tile,
                              [&](int x, int y) {
                                  return Transparent(ana.Get(x - tile.x, y - tile.y),
                                                     ana.Get(x - tile.x, y - tile.y + 30),
                                                     Road(x, y));
                              }),
                      100);
            CheckArea("first frame", Grow(tile, 3), [&](int x, int y) {
                if (!tile.Has(x, y)) return Road(x, y);
                return Transparent(ana.Get(x - tile.x, y - tile.y),
                                   ana.Get(x - tile.x, y - tile.y + 30), Road(x, y));
            });
        }
        if (k == 48) {
            // Drawn once more at y 288, below the rows the road copy fills.
            const Rect tile{spawnX - 3 * 48, 288, 44, 30};
            CheckArea("48th frame", tile, [&](int x, int y) {
                return Transparent(ana.Get(x - tile.x, y - tile.y),
                                   ana.Get(x - tile.x, y - tile.y + 30), before.Get(x, y));
            });
        }
        if (k == 49) {
            // Not drawn again: where it would go, nothing has changed.
            const Rect next{spawnX - 3 * 49, 294, 44, 30};
            CheckArea("49th frame", Grow(next, 3), [&](int x, int y) { return before.Get(x, y); });
        }
    }
}

TEST_F(FrameTest, FreeSlotsStaleValuesChangeNothing) {
    GameRecord& v = man->v;
    Place(2, kBlock, 240, 60, 210);
    // Free, with the values of an obstacle about to reach the runner's cell.
    Place(9, kFree, 165, 174, 150);
    const GameRecord start = v;
    const Surface back = Back(), display = man->MAS[0], map = man->MAP;

    PT(man->v, man->frame);
    const GameRecord withStale = v;
    const Surface backA = Back(), displayA = man->MAS[0], mapA = man->MAP;
    EXPECT_EQ(man->gamesEnded, 0);
    EXPECT_EQ(v.ObjX[9], 165);
    EXPECT_EQ(v.ObjY[9], 174);
    EXPECT_EQ(v.ObjCol[9], 150);

    // The same frame with the slot's values cleared.
    v = start;
    v.ObjX[9] = v.ObjY[9] = v.ObjCol[9] = 0;
    man->MAS[1] = back;
    man->MAS[0] = display;
    man->MAP = map;
    PT(man->v, man->frame);

    auto same = [](const Surface& a, const Surface& b) {
        if (a.DrawWidth() != b.DrawWidth() || a.DrawHeight() != b.DrawHeight()) return false;
        for (int y = 0; y < a.DrawHeight(); ++y) {
            for (int x = 0; x < a.DrawWidth(); ++x) {
                if (a.Get(x, y) != b.Get(x, y)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(same(backA, Back()));
    EXPECT_TRUE(same(displayA, man->MAS[0]));
    EXPECT_TRUE(same(mapA, man->MAP));
    EXPECT_EQ(withStale.CharY, v.CharY);
    EXPECT_EQ(withStale.ObjY[2], v.ObjY[2]);
    EXPECT_EQ(man->LIFE.width, kFullLife);
}

TEST_F(FrameTest, ComposedFrameMatchesTheSheets) {
    GameRecord& v = man->v;
    // Mid-cycle: this frame's runner step changes neither the scroll nor the row.
    v.ScrollX = 3;
    v.ScrollY = -6;
    v.Anim[kAnimRow] = 26;
    v.Anim[kAnimDivider] = 0;
    v.ChaserKind[0] = 0;
    v.ChaserKind[1] = 1;
    // Each moves 3 left and 6 down before it is drawn.
    Place(0, kHole, 200, 54, 150);
    Place(1, kBlock, 260, 84, 210);
    Place(2, kHealTile, 320, 114, 270);
    PT(man->v, man->frame);
    ASSERT_EQ(man->gamesEnded, 0);
    ASSERT_EQ(v.ScrollX, 3);
    ASSERT_EQ(v.ScrollY, -6);
    ASSERT_EQ(v.Anim[kAnimRow], 26);
    ASSERT_EQ(v.CharX, 160);
    ASSERT_EQ(v.CharY, 180);
    const int row = 26;

    struct TileCase {
        std::string name;
        const Surface& sheet;
        Rect at;
        int maskY;
    } tiles[] = {
        {"hole", man->pic.ANA, {197, 60, 44, 30}, 30},
        {"block, 8 px above its slot's y", man->pic.ITEM, {257, 90 - 8, 34, 38}, 38},
        {"heal tile", man->pic.Heal, {317, 120, 44, 30}, 30},
    };
    for (const TileCase& t : tiles) {
        auto draw = [&](int x, int y) {
            const int sx = x - t.at.x, sy = y - t.at.y;
            return Transparent(t.sheet.Get(sx, sy), t.sheet.Get(sx, sy + t.maskY), Road(x, y));
        };
        EXPECT_GT(Visible(t.at, draw), 100) << t.name;
        CheckArea(t.name, Grow(t.at, 2),
                  [&](int x, int y) { return t.at.Has(x, y) ? draw(x, y) : Road(x, y); });
    }

    // The shadow on the ground line, then the runner over it.
    const Rect shadow{v.CharX + 9, 197, 17, 7}, runner{v.CharX + 7, v.CharY, 20, 26};
    const Surface &kage = man->pic.Kage, &c1 = man->pic.C1;
    CheckArea("shadow and runner", Grow({165, 180, 22, 26}, 2), [&](int x, int y) {
        Pixel d = Road(x, y);
        if (shadow.Has(x, y)) d = Shadow(kage.Get(x - shadow.x, y - shadow.y), d);
        if (runner.Has(x, y)) {
            const int sx = x - runner.x, sy = y - runner.y + row;
            d = Transparent(c1.Get(sx, sy), c1.Get(sx + 20, sy), d);
        }
        return d;
    });

    // The first two pursuers, one from each sheet; below row 256 the road copy writes nothing.
    for (int i = 0; i < 2; ++i) {
        const Surface& b1 = man->pic.B1[i];
        const Rect at{50 + 22 * i, 231, 20, 26};
        auto draw = [&](int x, int y) {
            const int sx = x - at.x, sy = y - at.y + row;
            return Dithered(b1.Get(sx, sy), b1.Get(sx + 20, sy), Road(x, y));
        };
        EXPECT_GT(Visible(at, draw), 50) << "pursuer " << i;
        CheckArea("pursuer " + std::to_string(i), {at.x - 2, at.y - 2, at.w + 4, at.h + 2},
                  [&](int x, int y) { return at.Has(x, y) ? draw(x, y) : Road(x, y); });
    }

    // The display shows the back buffer trimmed to its drawable 405 x 253.
    const Surface& display = man->MAS[0];
    ASSERT_EQ(display.DrawWidth(), 405);
    ASSERT_EQ(display.DrawHeight(), 253);
    int differ = 0;
    for (int y = 0; y < 253; ++y) {
        for (int x = 0; x < 405; ++x) differ += display.Get(x, y) != Back().Get(x, y);
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(FrameTest, TopVisibleRowsShowRoadAtTheLargestScroll) {
    GameRecord& v = man->v;
    v.ScrollX = 12;
    v.ScrollY = -24;
    v.Anim[kAnimDivider] = 0;
    // What the back buffer held before the frame, in a colour the road does not use.
    const Pixel leftover = Rgb(1, 2, 3);
    for (int y = 0; y < Back().DrawHeight(); ++y) {
        for (int x = 0; x < Back().DrawWidth(); ++x) Back().Set(x, y, leftover);
    }
    PT(man->v, man->frame);
    ASSERT_EQ(v.ScrollY, -24);
    // Back-buffer rows 22 and 23 are the display's top rows. Above the picture the road
    // continues its own repeat: 15 px to the right and 30 up.
    const Surface& road = man->MAS[2];
    int stale = 0;
    for (int y = 22; y < 24; ++y) {
        for (int x = 0; x < 405; ++x) {
            const Pixel got = Back().Get(x, y);
            if (got == leftover) {
                if (++stale <= 5) ADD_FAILURE() << "leftover at (" << x << ", " << y << ")";
                continue;
            }
            if (x >= 3) {
                EXPECT_EQ(got, road.Get(x + 12 - 15, y - 24 + 30)) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(stale, 0);
    // The row below comes from the picture itself.
    for (int x = 0; x < 405; ++x) ASSERT_EQ(Back().Get(x, 24), road.Get(x + 12, 0)) << x;
}

// The pictures of the chosen frames of twelve games of the random player, by frame number,
// with every frame drawn (`drawAll`) or only the chosen ones, as a headless run draws.
std::map<int, Picture> ChosenFrames(const std::set<int>& chosen, bool drawAll) {
    const auto dir = testing::FreshTempDir("frames");
    HeadlessBackend be;
    be.keepFrames = drawAll;
    auto game = testing::MakeHeadlessGame(be, dir, 7);
    Man& man = *game.man;
    Autoplay player(3);
    be.keySource = [&](Key key, std::uint32_t now) {
        return player.Held(man.v, man.Star.visible, key, now);
    };
    int frames = 0;
    std::map<int, Picture> out;
    if (!drawAll) man.hooks.readsFrame = [&] { return chosen.count(frames + 1) != 0; };
    man.hooks.onFrame = [&] {
        if (chosen.count(++frames) != 0) out[frames] = man.win.Compose();
    };
    man.hooks.onTitle = [&] {
        if (man.gamesEnded >= 12) man.loop.RequestClose();
    };
    try {
        man.Load();
        man.Run();
    } catch (const ProgramEnd&) {
    }
    std::filesystem::remove_all(dir);
    return out;
}

// A frame nobody is shown draws nothing; the frames that are read, right after such a
// stretch, at its first frame and one after another, are the same as with every frame drawn.
TEST(UnseenFrames, ChosenFramesMatchThoseOfARunThatDrawsEveryFrame) {
    const std::set<int> chosen = {1, 2, 3, 40, 41, 300, 301, 302, 777, 1500, 2600};
    const std::map<int, Picture> all = ChosenFrames(chosen, true);
    const std::map<int, Picture> some = ChosenFrames(chosen, false);
    ASSERT_GE(all.size(), 8u) << "the games ended too soon for the chosen frames";
    ASSERT_EQ(some.size(), all.size());
    for (const auto& [frame, picture] : all) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(some.at(frame).pixels == picture.pixels);
    }
    // The chosen frames differ among themselves, so they show play and not a still picture.
    EXPECT_FALSE(all.at(40).pixels == all.at(300).pixels);
}

}  // namespace
}  // namespace zv
