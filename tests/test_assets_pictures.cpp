// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The committed pictures of assets/, loaded the way the game loads them: sizes, depths,
// colour tables and the colour rules the drawing code relies on, for the shared pictures and
// for each language's set of the pictures with words; the rules of those pictures, and the
// room each English word keeps in its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "asset_sets.h"
#include "raster/picture.h"

namespace {

using zv::Pixel;
using zv::Rgb;
using zv::testing::IsWorded;
using zv::testing::kLanguages;

// A table's rows for every set: a worded picture's row once for each language.
template <typename Row>
std::vector<Row> InEverySet(std::initializer_list<Row> rows) {
    std::vector<Row> out;
    for (const Row& r : rows) {
        if (!IsWorded(r.name)) {
            out.push_back(r);
            continue;
        }
        for (const char* language : kLanguages) {
            Row copy = r;
            copy.name = std::string(language) + "/" + r.name;
            out.push_back(copy);
        }
    }
    return out;
}

std::string TestName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

const zv::Picture& Load(const std::string& name) {
    return zv::testing::LoadAsset(name);
}

std::vector<std::uint8_t> Bytes(const std::string& name) {
    std::ifstream f(std::string(ZORVATH_ASSET_DIR) + "/" + name + ".bmp", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
unsigned U16(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
unsigned U32(const std::vector<std::uint8_t>& b, size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

struct Format {
    std::string name;
    int width, height, bits;
};

const std::vector<Format> kFormats = InEverySet<Format>({
    {"sky", 409, 257, 8},  {"road", 419, 260, 8}, {"gameover", 409, 257, 8}, {"C1", 40, 78, 8},
    {"B1_0", 40, 82, 8},   {"B1_1", 40, 82, 8},   {"Kage", 17, 7, 8},        {"ANA", 44, 60, 8},
    {"Heal", 44, 60, 8},   {"ITEM", 34, 76, 8},   {"SC", 161, 52, 8},        {"SC2", 161, 52, 8},
    {"MET", 53, 22, 4},    {"KRK", 68, 26, 4},    {"SERI", 151, 66, 4},      {"Lasts", 137, 17, 4},
    {"TITL", 409, 249, 1}, {"Image1", 37, 21, 4}, {"icon", 32, 32, 4},       {"pause", 216, 76, 8},
});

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
                         [](const auto& p) { return TestName(p.param.name); });

struct Rect {
    std::string name;
    int x, y, w, h;
};

// Masks, patterns, Kage, Lasts and TITL: only exact black and exact white.
const std::vector<Rect> kBlackAndWhite = InEverySet<Rect>({
    {"C1", 20, 0, 20, 78},
    {"B1_0", 20, 0, 20, 82},
    {"B1_1", 20, 0, 20, 82},
    {"Kage", 0, 0, 17, 7},
    {"ANA", 0, 30, 44, 30},
    {"Heal", 0, 30, 44, 30},
    {"ITEM", 0, 38, 34, 38},
    {"SC", 0, 26, 161, 26},
    {"MET", 0, 0, 24, 22},
    {"Lasts", 0, 0, 137, 17},
    {"TITL", 0, 0, 409, 249},
});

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
                             return TestName(p.param.name) + "_" + std::to_string(p.param.y);
                         });

struct CellPair {
    std::string name;
    int cx, cy, mx, my, w, h;
};

// Sheets for the transparent draw: the colour cell is white wherever its mask is white.
const std::vector<CellPair> kTransparent = InEverySet<CellPair>({
    {"C1", 0, 0, 20, 0, 20, 78},
    {"ANA", 0, 0, 0, 30, 44, 30},
    {"Heal", 0, 0, 0, 30, 44, 30},
    {"ITEM", 0, 0, 0, 38, 34, 38},
    {"SC", 0, 0, 0, 26, 161, 26},
});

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
                         [](const auto& p) { return TestName(p.param.name); });

// The rules of the pictures with words hold for every language's set.
class WordedSet : public ::testing::TestWithParam<std::string> {
   protected:
    const zv::Picture& Of(const std::string& name) const { return Load(GetParam() + "/" + name); }
};

TEST_P(WordedSet, TitleLeavesTheCaptionRectangleBlank) {
    const zv::Picture& t = Of("TITL");
    for (int y = 209; y <= 225; ++y)
        for (int x = 265; x <= 401; ++x) ASSERT_EQ(t.At(x, y), zv::kWhite) << x << "," << y;
}

TEST_P(WordedSet, GameOverIsBlackButForTheWordAndTheCaption) {
    const zv::Picture& g = Of("gameover");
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
    EXPECT_GT(red, 1000) << "a large dark-red word";
    EXPECT_GT(yellow, 100);
}

TEST_P(WordedSet, WhiteOnBlackWordsHaveBlackBorders) {
    for (const char* name : {"KRK", "SERI", "Image1"}) {
        const zv::Picture& p = Of(name);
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
    const zv::Picture& seri = Of("SERI");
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

INSTANTIATE_TEST_SUITE_P(Languages, WordedSet, ::testing::Values("ja", "en"));

// Which pixels of a picture are a word's ink.
bool NotBlack(Pixel p) {
    return p != zv::kBlack;
}
bool Black(Pixel p) {
    return p == zv::kBlack;
}
bool Red(Pixel p) {
    return zv::Red(p) > 128 && zv::Green(p) < 64 && zv::Blue(p) < 64;
}
bool NotPanel(Pixel p) {
    return p != Rgb(16, 24, 72);  // the pause sign's dark blue
}

struct Box {
    int x0, y0, x1, y1;  // inclusive; x1 < x0 when empty
};

Box InkBox(const zv::Picture& pic, const Box& within, bool (*ink)(Pixel)) {
    Box b{within.x1 + 1, within.y1 + 1, within.x0 - 1, within.y0 - 1};
    for (int y = within.y0; y <= within.y1; ++y)
        for (int x = within.x0; x <= within.x1; ++x)
            if (ink(pic.At(x, y))) {
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
            }
    return b;
}

// A word of the English set (and the new pause sign's) and the cell it must keep to: the
// part of its sheet the game copies, the box its picture rules keep for it, or the row of
// the legend or sign it belongs to. Ink is looked for in the larger `around`, so a word
// that runs over its cell is seen.
struct WordCell {
    const char* what;
    const char* picture;
    Box around, cell;
    int margin;
    bool (*ink)(Pixel);
};

const WordCell kWordCells[] = {
    {"cause fall", "en/SERI", {0, 0, 150, 21}, {0, 0, 147, 21}, 2, NotBlack},
    {"cause crash", "en/SERI", {0, 22, 150, 43}, {0, 22, 147, 43}, 2, NotBlack},
    {"cause exhaustion", "en/SERI", {0, 44, 150, 65}, {0, 44, 147, 65}, 2, NotBlack},
    {"distance label", "en/KRK", {0, 0, 67, 25}, {0, 0, 67, 25}, 2, NotBlack},
    {"gauge label", "en/Image1", {0, 0, 36, 20}, {0, 0, 36, 20}, 1, NotBlack},
    // On the block's front face, x 0..29 of rows 8..37 of the colour cell.
    {"block word", "en/ITEM", {0, 0, 33, 37}, {0, 8, 29, 37}, 2, Red},
    // The big word keeps to its box above the readout band.
    {"game-over word", "en/gameover", {0, 0, 408, 150}, {162, 73, 250, 150}, 2, NotBlack},
    // The tagline between the name's underline and the legend's frame.
    {"tagline", "en/TITL", {0, 98, 408, 157}, {0, 98, 404, 157}, 2, Black},
    // The legend's rows of 20 inside its frame, right of the key caps.
    {"legend lanes", "en/TITL", {103, 163, 216, 182}, {103, 163, 216, 182}, 1, Black},
    {"legend jump", "en/TITL", {103, 183, 216, 202}, {103, 183, 216, 202}, 1, Black},
    {"legend pause", "en/TITL", {103, 203, 216, 222}, {103, 203, 216, 222}, 1, Black},
    // How to go on, below the bars and PAUSE, inside the sign's frame.
    {"pause hint", "en/pause", {2, 32, 213, 73}, {2, 32, 213, 73}, 2, NotPanel},
    {"pause hint", "ja/pause", {2, 32, 213, 73}, {2, 32, 213, 73}, 2, NotPanel},
};

void PrintTo(const WordCell& w, std::ostream* os) {
    *os << w.picture << ", " << w.what;
}

class WordFits : public ::testing::TestWithParam<WordCell> {};

TEST_P(WordFits, InkKeepsAMarginInsideItsCell) {
    const WordCell& w = GetParam();
    const Box ink = InkBox(Load(w.picture), w.around, w.ink);
    ASSERT_LE(ink.x0, ink.x1) << "no ink";
    EXPECT_GE(ink.x0, w.cell.x0 + w.margin) << "left";
    EXPECT_GE(ink.y0, w.cell.y0 + w.margin) << "top";
    EXPECT_LE(ink.x1, w.cell.x1 - w.margin) << "right";
    EXPECT_LE(ink.y1, w.cell.y1 - w.margin) << "bottom";
    // A word shrunk to a speck to fit does not pass: it spans a quarter of its cell at least.
    EXPECT_GE(4 * (ink.x1 - ink.x0 + 1), w.cell.x1 - w.cell.x0 + 1)
        << "ink " << ink.x0 << ".." << ink.x1 << " x " << ink.y0 << ".." << ink.y1;
}

INSTANTIATE_TEST_SUITE_P(Assets, WordFits, ::testing::ValuesIn(kWordCells), [](const auto& p) {
    std::string n = TestName(p.param.picture) + "_" + p.param.what;
    std::replace(n.begin(), n.end(), ' ', '_');
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

// Each English twin says something else: a copy of the Japanese picture does not pass.
TEST(Pictures, EnglishTwinsDifferFromTheJapanese) {
    for (const char* name : zv::testing::kWordedPictures) {
        const zv::Picture& ja = Load(std::string("ja/") + name);
        const zv::Picture& en = Load(std::string("en/") + name);
        ASSERT_EQ(ja.pixels.size(), en.pixels.size()) << name;
        size_t differ = 0;
        for (size_t i = 0; i < ja.pixels.size(); ++i) differ += ja.pixels[i] != en.pixels[i];
        EXPECT_GT(differ, 60u) << name;
    }
}

}  // namespace
