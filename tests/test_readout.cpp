// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The distance readouts: the running one on the road and the final one on the game-over
// screen, checked pixel by pixel against the digit and letter sheets.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "man_fixture.h"
#include "records/readout.h"

namespace zv {
namespace {

constexpr int kCellW = 16, kCellH = 26;

class ReadoutTest : public testing::ManFixture {
   protected:
    void SetUp() override {
        ManFixture::SetUp();
        LoadToTitle();
    }
    // Fills a surface with colours of every bit pattern, so that any wrong raster operation
    // shows somewhere.
    static void Noise(Surface& s, unsigned seed) {
        std::mt19937 gen(seed);
        for (int y = 0; y < s.DrawHeight(); ++y) {
            for (int x = 0; x < s.DrawWidth(); ++x) s.Set(x, y, gen() & kColourBits);
        }
    }
    // Counts the pixels of a w x h box at (x, y) that differ from `expect`.
    template <typename Expect>
    static int Wrong(const Surface& s, int x, int y, int w, int h, Expect expect) {
        int n = 0;
        for (int dy = 0; dy < h; ++dy) {
            for (int dx = 0; dx < w; ++dx) n += s.Get(x + dx, y + dy) != expect(dx, dy);
        }
        return n;
    }
    // The unit box after a call: the letter white, every other pixel as before.
    int WrongUnitBox(const Surface& after, const Surface& before, int x, int y) {
        const Surface& met = man->pic.MET;
        return Wrong(after, x, y, 24, 22, [&](int dx, int dy) {
            return met.Get(dx, dy) == kBlack ? kWhite : before.Get(x + dx, y + dy);
        });
    }
};

struct Shown {
    i32 distance;
    int digits[4];
    int units;
};
const Shown kShown[] = {
    {0, {0, 0, 0, 0}, 0},    {7, {0, 0, 0, 7}, 7},     {351, {0, 3, 5, 1}, 1},
    {9999, {9, 9, 9, 9}, 9}, {12345, {2, 3, 4, 5}, 5},  // past 9999 the first cell rolls over like
                                                        // an odometer
};

TEST_F(ReadoutTest, RunningReadoutDrawsDigitsOverTheRoad) {
    const Surface& sc = man->pic.SC;
    for (const Shown& c : kShown) {
        SCOPED_TRACE(c.distance);
        Surface& back = man->MAS[1];
        Noise(back, static_cast<unsigned>(c.distance));
        const Surface before = back;
        man->v.Distance = c.distance;
        SCORE(man->v, man->MAS[1], man->pic);
        for (int i = 0; i < 4; ++i) {
            const int d = c.digits[i], x = 321 + kCellW * i, y = 210;
            // A transparent draw of the digit: its pixels from the sheet, the rest as before.
            EXPECT_EQ(Wrong(back, x, y, kCellW, kCellH,
                            [&](int dx, int dy) {
                                const Pixel mask = sc.Get(kCellW * d + dx, kCellH + dy);
                                const Pixel colour = sc.Get(kCellW * d + dx, dy);
                                return (colour ^ (mask & ~before.Get(x + dx, y + dy))) &
                                       kColourBits;
                            }),
                      0)
                << "cell " << i;
        }
        EXPECT_EQ(WrongUnitBox(back, before, 385, 220), 0);
        EXPECT_EQ(man->v.DigDiv, 0);
        EXPECT_EQ(man->v.Digit, c.units);
        EXPECT_EQ(man->v.DigRest, 0);
        EXPECT_EQ(man->v.Distance, c.distance);
    }
}

TEST_F(ReadoutTest, FinalReadoutReplacesWholeCells) {
    const Surface& sc2 = man->pic.SC2;
    for (const Shown& c : kShown) {
        SCOPED_TRACE(c.distance);
        Surface& over = man->MAS[3];
        Noise(over, static_cast<unsigned>(c.distance) + 1);
        const Surface before = over;
        man->v.Distance = c.distance;
        DieSC(man->v, man->MAS[3], man->pic);
        for (int i = 0; i < 4; ++i) {
            const int d = c.digits[i];
            EXPECT_EQ(Wrong(over, 204 + kCellW * i, 202, kCellW, kCellH,
                            [&](int dx, int dy) { return sc2.Get(kCellW * d + dx, dy); }),
                      0)
                << "cell " << i;
        }
        EXPECT_EQ(WrongUnitBox(over, before, 275, 210), 0);
        EXPECT_EQ(man->v.DigDiv, 0);
        EXPECT_EQ(man->v.Digit, c.units);
        EXPECT_EQ(man->v.DigRest, 0);
    }
}

TEST_F(ReadoutTest, ReadoutsTouchNothingOutsideTheirBoxes) {
    struct Case {
        std::string name;
        Surface* target;
        void (*draw)(GameRecord&, Surface&, const Pic&);
        int digitsX, digitsY, unitX, unitY;
    } cases[] = {
        {"running", &man->MAS[1], SCORE, 321, 210, 385, 220},
        {"final", &man->MAS[3], DieSC, 204, 202, 275, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Noise(*c.target, 7);
        const Surface before = *c.target;
        man->v.Distance = 9999;
        c.draw(man->v, *c.target, man->pic);
        int changed = 0;
        for (int y = 0; y < before.DrawHeight(); ++y) {
            for (int x = 0; x < before.DrawWidth(); ++x) {
                const bool digits = x >= c.digitsX && x < c.digitsX + 4 * kCellW &&
                                    y >= c.digitsY && y < c.digitsY + kCellH;
                const bool unit =
                    x >= c.unitX && x < c.unitX + 24 && y >= c.unitY && y < c.unitY + 22;
                if (!digits && !unit) changed += c.target->Get(x, y) != before.Get(x, y);
            }
        }
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(ReadoutTest, SecondFinalReadoutLeavesNoTraceOfTheFirst) {
    Surface& over = man->MAS[3];
    const Surface screen = over;
    man->v.Distance = 8888;
    DieSC(man->v, man->MAS[3], man->pic);
    man->v.Distance = 1;
    DieSC(man->v, man->MAS[3], man->pic);
    const Surface twice = over;

    over = screen;
    DieSC(man->v, man->MAS[3], man->pic);
    EXPECT_EQ(Wrong(twice, 0, 0, over.DrawWidth(), over.DrawHeight(),
                    [&](int x, int y) { return over.Get(x, y); }),
              0);
    // And the first call did draw something that the second had to replace.
    over = screen;
    man->v.Distance = 8888;
    DieSC(man->v, man->MAS[3], man->pic);
    EXPECT_GT(Wrong(twice, 204, 202, 4 * kCellW, kCellH,
                    [&](int x, int y) { return over.Get(204 + x, 202 + y); }),
              0);
}

}  // namespace
}  // namespace zv
