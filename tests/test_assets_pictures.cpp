// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The committed pictures of assets/, loaded the way the game loads them: sizes, depths,
// colour tables, and the colour rules and shapes that the drawing code relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "raster/picture.h"

namespace {

using zv::Pixel;
using zv::Rgb;

std::string AssetPath(const std::string& name) {
    return std::string(ZORVATH_SOURCE_DIR) + "/assets/" + name + ".bmp";
}

// A map, so references handed out stay valid as more pictures are loaded.
const zv::Picture& Load(const std::string& name) {
    static std::map<std::string, zv::Picture> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, zv::LoadPicture(AssetPath(name))).first;
    return it->second;
}

std::vector<std::uint8_t> Bytes(const std::string& name) {
    std::ifstream f(AssetPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
unsigned U16(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
unsigned U32(const std::vector<std::uint8_t>& b, size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

struct Format {
    const char* name;
    int width, height, bits;
};

const Format kFormats[] = {
    {"sky", 409, 257, 8},  {"road", 419, 260, 8}, {"gameover", 409, 257, 8}, {"C1", 40, 78, 8},
    {"B1_0", 40, 82, 8},   {"B1_1", 40, 82, 8},   {"Kage", 17, 7, 8},        {"ANA", 44, 60, 8},
    {"Heal", 44, 60, 8},   {"ITEM", 34, 76, 8},   {"SC", 161, 52, 8},        {"SC2", 161, 52, 8},
    {"MET", 53, 22, 4},    {"KRK", 68, 26, 4},    {"SERI", 151, 66, 4},      {"Lasts", 137, 17, 4},
    {"TITL", 409, 249, 1}, {"Image1", 37, 21, 4}, {"icon", 32, 32, 4},       {"pause", 120, 44, 8},
};

const std::vector<Pixel> kStandard16 = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
    Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};

class PictureFormat : public ::testing::TestWithParam<Format> {};

TEST_P(PictureFormat, SizeDepthAndColourTable) {
    const Format& f = GetParam();
    const zv::Picture& pic = Load(f.name);
    EXPECT_EQ(pic.width, f.width);
    EXPECT_EQ(pic.height, f.height);
    // The file itself: a 40-byte header, bottom-up rows, no compression, the stated depth.
    const auto b = Bytes(f.name);
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(static_cast<int>(U32(b, 22)), f.height) << "rows stored bottom-up";
    EXPECT_EQ(static_cast<int>(U16(b, 28)), f.bits);
    EXPECT_EQ(U32(b, 30), 0u) << "no compression";
    const unsigned rowBytes = ((f.width * f.bits + 31) / 32) * 4;
    EXPECT_EQ(b.size(), U32(b, 10) + rowBytes * f.height);
    EXPECT_EQ(U32(b, 10), 54u + 4u * (1u << f.bits));
    if (f.bits == 8) {
        EXPECT_EQ(pic.colourTable.size(), 256u);
    } else if (f.bits == 4) {
        EXPECT_EQ(pic.colourTable, kStandard16);
    } else {
        EXPECT_EQ(pic.colourTable, (std::vector<Pixel>{zv::kBlack, zv::kWhite}));
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& p) { return std::string(p.param.name); });

struct Rect {
    const char* name;
    int x, y, w, h;
};

// Masks, patterns, Kage, Lasts and TITL: only exact black and exact white.
const Rect kBlackAndWhite[] = {
    {"C1", 20, 0, 20, 78},    {"B1_0", 20, 0, 20, 82},  {"B1_1", 20, 0, 20, 82},
    {"Kage", 0, 0, 17, 7},    {"ANA", 0, 30, 44, 30},   {"Heal", 0, 30, 44, 30},
    {"ITEM", 0, 38, 34, 38},  {"SC", 0, 26, 161, 26},   {"MET", 0, 0, 24, 22},
    {"Lasts", 0, 0, 137, 17}, {"TITL", 0, 0, 409, 249},
};

class BlackAndWhite : public ::testing::TestWithParam<Rect> {};

TEST_P(BlackAndWhite, HoldsOnlyExactBlackAndWhite) {
    const Rect& r = GetParam();
    const zv::Picture& pic = Load(r.name);
    int blacks = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Pixel p = pic.At(x, y);
            ASSERT_TRUE(p == zv::kBlack || p == zv::kWhite) << r.name << " at " << x << "," << y;
            blacks += p == zv::kBlack;
        }
    EXPECT_GT(blacks, 0) << r.name << " has no figure";
}

INSTANTIATE_TEST_SUITE_P(Assets, BlackAndWhite, ::testing::ValuesIn(kBlackAndWhite),
                         [](const auto& p) {
                             return std::string(p.param.name) + "_" + std::to_string(p.param.y);
                         });

struct CellPair {
    const char* name;
    int cx, cy, mx, my, w, h;
};

// Sheets for the transparent draw: the colour cell is white wherever its mask is white.
const CellPair kTransparent[] = {
    {"C1", 0, 0, 20, 0, 20, 78},   {"ANA", 0, 0, 0, 30, 44, 30}, {"Heal", 0, 0, 0, 30, 44, 30},
    {"ITEM", 0, 0, 0, 38, 34, 38}, {"SC", 0, 0, 0, 26, 161, 26},
};

class TransparentDraw : public ::testing::TestWithParam<CellPair> {};

TEST_P(TransparentDraw, ColourIsWhiteWhereMaskIsWhite) {
    const CellPair& c = GetParam();
    const zv::Picture& pic = Load(c.name);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (pic.At(c.mx + x, c.my + y) == zv::kWhite) {
                ASSERT_EQ(pic.At(c.cx + x, c.cy + y), zv::kWhite)
                    << c.name << " at " << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Assets, TransparentDraw, ::testing::ValuesIn(kTransparent),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Pictures, MetColourCellIsWhiteAndTheLetterSitsInItsBox) {
    const zv::Picture& met = Load("MET");
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 53; ++x) {
            if (x >= 28 && x < 50) {
                ASSERT_EQ(met.At(x, y), zv::kWhite);
            }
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
        const int left = 14 - r / 2;
        for (int x = 0; x < 44; ++x) {
            const bool in = x >= left && x < left + 30;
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
        const int x0 = std::string(name) == "Kage" ? 0 : 20;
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
                const bool near = [&] {
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int px = 20 + x + dx, py = y + dy;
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
        for (int y = 78; y < 82; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(pic.At(x, y), zv::kWhite) << "rows 78..81 are blank";
    }
}

TEST(Pictures, SecondPursuerSheetHoldsTheFramesInReverseWithinTwoPixels) {
    const zv::Picture& a = Load("B1_0");
    const zv::Picture& b = Load("B1_1");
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
                inA += a.At(x, (2 - f) * 26 + y) != zv::kWhite;
                inB += b.At(x, f * 26 + y) != zv::kWhite;
            }
        EXPECT_EQ(inA, inB) << "frame " << f;
        EXPECT_TRUE(found) << "frame " << f << " of B1_1 is not frame " << 2 - f
                           << " of B1_0 moved by 2 px or less";
    }
}

TEST(Pictures, TitleLeavesTheCaptionRectangleBlank) {
    const zv::Picture& t = Load("TITL");
    for (int y = 209; y <= 225; ++y)
        for (int x = 265; x <= 401; ++x) ASSERT_EQ(t.At(x, y), zv::kWhite) << x << "," << y;
}

TEST(Pictures, PressSpaceCaptionFitsItsSheet) {
    const zv::Picture& p = Load("Lasts");
    int blacks = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) blacks += p.At(x, y) == zv::kBlack;
    EXPECT_GT(blacks, 150);
}

TEST(Pictures, GameOverIsBlackButForTheCharacterAndTheCaption) {
    const zv::Picture& g = Load("gameover");
    int red = 0, yellow = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const Pixel p = g.At(x, y);
            if (y >= 151 && y <= 236) {
                ASSERT_EQ(p, zv::kBlack) << "readout band at " << x << "," << y;
            }
            const bool death = x >= 162 && x <= 250 && y >= 73 && y <= 150;
            const bool caption = x >= 142 && x <= 260 && y >= 237 && y <= 249;
            if (!death && !caption) {
                ASSERT_EQ(p, zv::kBlack) << x << "," << y;
            }
            if (death && p != zv::kBlack) {
                ASSERT_EQ(zv::Green(p), zv::Blue(p));
                ASSERT_GT(zv::Red(p), zv::Green(p));
                red += zv::Red(p) >= 96;
            }
            if (caption && p != zv::kBlack) {
                ASSERT_EQ(zv::Red(p), zv::Green(p));
                ASSERT_EQ(zv::Blue(p), 0);
                yellow += zv::Red(p) == 255;
            }
        }
    EXPECT_GT(red, 1000) << "a large dark-red character";
    EXPECT_GT(yellow, 100);
}

TEST(Pictures, SkyHasNineteenBands) {
    const zv::Picture& s = Load("sky");
    std::vector<std::pair<Pixel, int>> bands;
    for (int y = 0; y < s.height; ++y) {
        const Pixel p = s.At(0, y);
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.At(x, y), p) << "row " << y << " is one colour";
        if (bands.empty() || bands.back().first != p) bands.push_back({p, 0});
        ++bands.back().second;
    }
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
    EXPECT_EQ(span(259), std::pair(0, 288));
    // Both edges move one column right for every two rows up.
    for (int y = 0; y < r.height; y += 2) EXPECT_EQ(span(y).second, 417 - y / 2) << "row " << y;
}

TEST(Pictures, WhiteOnBlackWordsHaveBlackBorders) {
    for (const char* name : {"KRK", "SERI", "Image1"}) {
        const zv::Picture& p = Load(name);
        int whites = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                if (x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1) {
                    ASSERT_EQ(p.At(x, y), zv::kBlack) << name;
                }
                whites += p.At(x, y) == zv::kWhite;
            }
        EXPECT_GT(whites, 40) << name;
    }
    // Each cause of death is one line of 148 x 22.
    const zv::Picture& seri = Load("SERI");
    for (int line = 0; line < 3; ++line) {
        int whites = 0;
        for (int y = 22 * line; y < 22 * line + 22; ++y)
            for (int x = 0; x < 148; ++x) whites += seri.At(x, y) == zv::kWhite;
        EXPECT_GT(whites, 60) << "line " << line;
        for (int x = 0; x < 151; ++x) {
            EXPECT_EQ(seri.At(x, 22 * line), zv::kBlack);
            EXPECT_EQ(seri.At(x, 22 * line + 21), zv::kBlack);
        }
    }
}

TEST(Pictures, DigitSheetsMatchAndLeaveColumn160Blank) {
    const zv::Picture& sc = Load("SC");
    const zv::Picture& sc2 = Load("SC2");
    for (int y = 0; y < 26; ++y) {
        EXPECT_EQ(sc.At(160, y), zv::kWhite);
        EXPECT_EQ(sc2.At(160, y), zv::kBlack);
        for (int x = 0; x < 160; ++x) {
            const bool digit = sc.At(x, 26 + y) == zv::kBlack;
            if (digit) {
                ASSERT_EQ(sc2.At(x, y), sc.At(x, y));
            } else
                ASSERT_EQ(sc2.At(x, y), zv::kBlack);
        }
    }
}

}  // namespace
