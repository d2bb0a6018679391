// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The shapes of the pictures both languages share, loaded the way the game loads them: the
// sprite sheets and tiles, the digits, the caption, the sky and the road.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asset_sets.h"
#include "raster/picture.h"

namespace {

using zv::Pixel;
using zv::Rgb;
using zv::testing::LoadAsset;

// Pins down the pixel facts that drawing from these pictures depends on: masks, checkerboard
// patterns, blank margins, gradient bands and the road's repeat. The tests fetch pictures by name
// through this one helper, which passes on the reference LoadAsset gives, and then read them with
// At or from the raw pixel list. Cell positions and sizes are written out as numbers in the loops,
// so a changed sheet layout has to be followed here. Checks inside pixel loops are mostly ASSERTs,
// which end the test at the first wrong pixel instead of reporting thousands.
const zv::Picture& Load(const std::string& name) {
    return LoadAsset(name);
}

TEST(Pictures, MetColourCellIsWhiteAndTheLetterSitsInItsBox) {
    const zv::Picture& met = Load("MET");
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 53; ++x) {
            if (x >= 28 && x < 50) {
                ASSERT_EQ(met.At(x, y), zv::kWhite);
            }
            // Marks may appear in the 14 by 14 box from (3, 4) to (16, 17). The check covers the
            // gaps beside the colour cell too, columns 17 to 27 and 50 to 52.
            const bool inBox = x >= 3 && x <= 16 && y >= 4 && y <= 17;
            if (!inBox) {
                ASSERT_EQ(met.At(x, y), zv::kWhite) << x << "," << y;
            }
        }
}

class Tile : public ::testing::TestWithParam<const char*> {};

TEST_P(Tile, MaskIsTheRoadTileParallelogram) {
    const zv::Picture& pic = Load(GetParam());
    for (int r = 0; r < 30; ++r) {
        // Integer division moves the edge one column left for every two rows: rows 0 and 1 start
        // at 14, row 29 at 0. The 30 wide span thus covers 14 to 43 at the top and 0 to 29 at the
        // bottom.
        const int left = 14 - r / 2;
        for (int x = 0; x < 44; ++x) {
            const bool in = x >= left && x < left + 30;
            // The mask lies 30 rows below the colour tile, at the same columns.
            ASSERT_EQ(pic.At(x, 30 + r), in ? zv::kBlack : zv::kWhite) << "row " << r << " x " << x;
            if (in) {
                ASSERT_NE(pic.At(x, r), zv::kWhite)
                    << "the tile is solid at row " << r << " x " << x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, Tile, ::testing::Values("ANA", "Heal"));

TEST(Pictures, PatternsAreCheckerboards) {
    for (const char* name : {"B1_0", "B1_1", "Kage"}) {
        const zv::Picture& pic = Load(name);
        // The B1 sheets keep their colour cell in columns 0 to 19, so the pattern starts at 20.
        // Wrapping the name in std::string compares the text, not two pointers.
        const int x0 = std::string(name) == "Kage" ? 0 : 20;
        // Stopping one short of each edge keeps the right and lower neighbours inside the picture.
        for (int y = 0; y + 1 < pic.height; ++y)
            for (int x = x0; x + 1 < pic.width; ++x)
                if (pic.At(x, y) == zv::kBlack) {
                    ASSERT_NE(pic.At(x + 1, y), zv::kBlack) << name << " " << x << "," << y;
                    ASSERT_NE(pic.At(x, y + 1), zv::kBlack) << name << " " << x << "," << y;
                }
    }
}

TEST(Pictures, PursuerColourIsWhiteOutsideItsPattern) {
    // Outside the figure both cells are white, so the dithered draw leaves the road alone.
    for (const char* name : {"B1_0", "B1_1"}) {
        const zv::Picture& pic = Load(name);
        for (int y = 0; y < 82; ++y)
            for (int x = 0; x < 20; ++x) {
                // True if a black pattern pixel lies at the matching place or one step around it:
                // colour pixel (5, 10) looks at columns 24 to 26, rows 9 to 11.
                const bool near = [&] {
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int px = 20 + x + dx, py = y + dy;
                            // Without the lower bound, x = 0 would look at column 19, which
                            // belongs to the colour cell.
                            if (px >= 20 && px < 40 && py >= 0 && py < 82 &&
                                pic.At(px, py) == zv::kBlack)
                                return true;
                        }
                    return false;
                }();
                if (!near) {
                    ASSERT_EQ(pic.At(x, y), zv::kWhite) << name << " " << x << "," << y;
                }
            }
        // Three frames of 26 rows fill rows 0 to 77, which leaves these four.
        for (int y = 78; y < 82; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(pic.At(x, y), zv::kWhite) << "rows 78..81 are blank";
    }
}

TEST(Pictures, SecondPursuerSheetHoldsTheFramesInReverseWithinTwoPixels) {
    const zv::Picture& a = Load("B1_0");
    const zv::Picture& b = Load("B1_1");
    // Frame 0 of B1_1, rows 0 to 25, is compared with frame 2 of B1_0, rows 52 to 77. One shift
    // has to fit both cells of the frame.
    for (int f = 0; f < 3; ++f) {
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx) {
                bool same = true;
                for (int cell = 0; cell < 2 && same; ++cell)
                    for (int y = 0; y < 26 && same; ++y)
                        for (int x = 0; x < 20 && same; ++x) {
                            const Pixel want = [&] {
                                const int sx = x - dx, sy = y - dy;
                                // Pixels shifted in from beyond the cell count as white, so a
                                // neighbouring cell or frame is not read by mistake.
                                if (sx < 0 || sy < 0 || sx >= 20 || sy >= 26) return zv::kWhite;
                                return a.At(cell * 20 + sx, (2 - f) * 26 + sy);
                            }();
                            same = b.At(cell * 20 + x, f * 26 + y) == want;
                        }
                found = same;
            }
        // Nothing of the figure is pushed out of its cell by the move.
        int inA = 0, inB = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 40; ++x) {
                // The shift search cannot notice pixels pushed over the cell's edge, since it does
                // not look them up. Equal counts of non-white pixels rule that loss out.
                inA += a.At(x, (2 - f) * 26 + y) != zv::kWhite;
                inB += b.At(x, f * 26 + y) != zv::kWhite;
            }
        EXPECT_EQ(inA, inB) << "frame " << f;
        EXPECT_TRUE(found) << "frame " << f << " of B1_1 is not frame " << 2 - f
                           << " of B1_0 moved by 2 px or less";
    }
}

TEST(Pictures, PressSpaceCaptionFitsItsSheet) {
    const zv::Picture& p = Load("Lasts");
    int blacks = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) blacks += p.At(x, y) == zv::kBlack;
    EXPECT_GT(blacks, 150);
}

TEST(Pictures, SkyHasNineteenBands) {
    const zv::Picture& s = Load("sky");
    std::vector<std::pair<Pixel, int>> bands;
    for (int y = 0; y < s.height; ++y) {
        const Pixel p = s.At(0, y);
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.At(x, y), p) << "row " << y << " is one colour";
        // A new band starts at zero because the next line counts the row in either case: rows A A
        // B give (A, 2), (B, 1).
        if (bands.empty() || bands.back().first != p) bands.push_back({p, 0});
        ++bands.back().second;
    }
    // An ASSERT, since front() and back() need a band to exist.
    ASSERT_EQ(bands.size(), 19u);
    EXPECT_EQ(bands.front().first, Rgb(0, 5, 255));
    EXPECT_EQ(bands.front().second, 24);
    EXPECT_EQ(bands.back().first, Rgb(0, 150, 255));
    EXPECT_EQ(bands.back().second, 5);
    for (size_t i = 1; i + 1 < bands.size(); ++i) {
        EXPECT_TRUE(bands[i].second == 13 || bands[i].second == 14) << "band " << i;
        EXPECT_EQ(zv::Red(bands[i].first), 0);
        EXPECT_EQ(zv::Blue(bands[i].first), 255);
        EXPECT_GT(zv::Green(bands[i].first), zv::Green(bands[i - 1].first));
    }
}

TEST(Pictures, RoadRepeatsUnderItsScrollShift) {
    const zv::Picture& r = Load("road");
    int differ = 0;
    // Starting at row 30 keeps y - 30 inside the picture: (0, 30) is compared with (15, 0).
    for (int y = 30; y < r.height; ++y)
        for (int x = 0; x + 15 < r.width; ++x) differ += r.At(x, y) != r.At(x + 15, y - 30);
    EXPECT_LE(differ, 36) << "pixels that change under the shift (15, -30)";
}

TEST(Pictures, RoadIsSevenGreysOnBlackBetweenItsSlantedEdges) {
    const zv::Picture& r = Load("road");
    std::set<Pixel> greys;
    for (const Pixel p : r.pixels) {
        ASSERT_TRUE(zv::Red(p) == zv::Green(p) && zv::Green(p) == zv::Blue(p));
        if (p != zv::kBlack) greys.insert(p);
    }
    EXPECT_EQ(greys.size(), 7u);
    // First and last column that is not black, or (-1, -1) for a wholly black row.
    auto span = [&](int y) {
        int lo = -1, hi = -1;
        for (int x = 0; x < r.width; ++x)
            if (r.At(x, y) != zv::kBlack) {
                if (lo < 0) lo = x;
                hi = x;
            }
        return std::pair{lo, hi};
    };
    EXPECT_EQ(span(0), std::pair(127, 417));
    // At its slope the left edge would have reached -2 here, so it is cut at 0 and the row is 289
    // wide, not 291.
    EXPECT_EQ(span(259), std::pair(0, 288));
    // Both edges move one column right for every two rows up.
    for (int y = 0; y < r.height; y += 2) EXPECT_EQ(span(y).second, 417 - y / 2) << "row " << y;
}

TEST(Pictures, DigitSheetsMatchAndLeaveColumn160Blank) {
    const zv::Picture& sc = Load("SC");
    const zv::Picture& sc2 = Load("SC2");
    for (int y = 0; y < 26; ++y) {
        EXPECT_EQ(sc.At(160, y), zv::kWhite);
        EXPECT_EQ(sc2.At(160, y), zv::kBlack);
        for (int x = 0; x < 160; ++x) {
            // The mask sits 26 rows below the digits in SC. SC2 holds the same digit pixels on
            // black and is checked against that mask.
            const bool digit = sc.At(x, 26 + y) == zv::kBlack;
            if (digit) {
                ASSERT_EQ(sc2.At(x, y), sc.At(x, y));
            } else
                ASSERT_EQ(sc2.At(x, y), zv::kBlack);
        }
    }
}

}  // namespace
