// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The large pictures: the sky, the road and the game-over picture.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pictures.h"

namespace makeart {

namespace {

// The road's seven greys, darkest first.
constexpr Colour kMortar = Grey(34);
constexpr Colour kBrickShadow = Grey(50);
constexpr Colour kBrickDark = Grey(64);
constexpr Colour kBrick = Grey(76);
constexpr Colour kBrickLight = Grey(98);
constexpr Colour kKerbFace = Grey(132);
constexpr Colour kKerbTop = Grey(172);

// Across the road (u = x + floor(y / 2)): the kerb's top, its inner face, then the bricks.
constexpr int kRoadLeft = 127;     // u of the road's left edge: x 127 on row 0
constexpr int kRoadRight = 417;    // u of the right edge: x 417 on row 0
constexpr int kKerbTopEnd = 134;   // last u of the kerb's top face
constexpr int kKerbFaceEnd = 137;  // last u of its inner face
// The obstacles' lane grid: a tile's left edge lies on u = 30 i + 149.
constexpr int kLaneEdge = 29;
constexpr int kLaneWidth = 30;
constexpr int kCourse = 15;      // rows per course of bricks
constexpr int kRepeatRows = 30;  // the picture repeats every 30 rows along the slant

Colour Kerb(int u, int y) {
    const int along = Mod(y, kRepeatRows);  // one kerbstone per 30 rows
    if (u <= kKerbTopEnd) {
        if (along == 0) return kBrickShadow;
        if (u == kRoadLeft || along == 1) return kKerbFace;
        return kKerbTop;
    }
    if (along == 0) return kMortar;
    return u == kKerbTopEnd + 1 ? kBrickDark : kBrickShadow;
}

}  // namespace

// Bricks 30 long across the road, in courses of 15 rows, each course moved half a brick
// against the next: every joint of the even courses lies on a lane edge of the obstacles.
Colour RoadBrick(int u, int y) {
    const int course = Mod(FloorDiv(y, kCourse), 2);
    const int shifted = u - kLaneEdge - course * (kLaneWidth / 2);
    const int a = Mod(shifted, kLaneWidth);
    const int b = Mod(y, kCourse);
    if (a == 0 || b == 0) return kMortar;
    if (b == 1 || a == 1) return kBrickLight;
    if (b == kCourse - 1 || a == kLaneWidth - 1) return kBrickShadow;
    const int brick = FloorDiv(shifted, kLaneWidth);
    const bool dark = Hash(brick, course) % 3 == 0;
    const bool speck = Hash(u, Mod(y, kRepeatRows), 7) % 11 == 0;
    return (dark != speck) ? kBrickDark : kBrick;
}

Image MakeSky() {
    constexpr int kBands = 19;
    Image img(409, 257, kBlack);
    int y = 0;
    for (int band = 0; band < kBands; ++band) {
        int rows = 0;
        if (band == 0)
            rows = 24;
        else if (band == kBands - 1)
            rows = 5;
        else
            rows = 228 * band / 17 - 228 * (band - 1) / 17;  // 13 or 14, 228 in all
        const int g = 5 + static_cast<int>(std::lround(145.0 * band / (kBands - 1)));
        img.FillRect(0, y, img.w, rows, Rgb(0, g, 255));
        y += rows;
    }
    return img;
}

Image MakeRoad() {
    Image img(419, 260, kBlack);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const int u = x + y / 2;
            if (u < kRoadLeft || u > kRoadRight) continue;
            img.Set(x, y,
                    u <= kKerbFaceEnd ? Kerb(u, y)
                    : u == kRoadRight ? kBrickShadow
                                      : RoadBrick(u, y));
        }
    return img;
}

namespace {

// The game-over picture's word, a large red one: the design's 死, or the English set's RIP
// in the English font's dots drawn 3 wide and 5 tall, so it fills the same box.
Coverage DeathWord(const Fonts& fonts, Language language) {
    if (language == Language::kJapanese)
        return fonts.design.RenderFit("死", TextStyle{84, false, 64, 0}, 85, 74);
    return fonts.english.Render("RIP", TextStyle{16, true, 64, 0}).Enlarged(3, 5);
}

}  // namespace

Image MakeGameOver(const Fonts& fonts, Language language) {
    Image img(409, 257, kBlack);
    // The word in x 162..250, y 73..150, shading from a deep red at the top to a darker one
    // below, with a faint glow kept inside the same box.
    const Coverage word = DeathWord(fonts, language);
    if (word.w > 85 || word.h > 74) throw std::runtime_error("the game-over word is too large");
    const int x0 = Centre(162, 89, word.w), y0 = Centre(73, 78, word.h);
    Coverage glow;
    glow.w = word.w + 4;
    glow.h = word.h + 4;
    glow.a.assign(static_cast<size_t>(glow.w) * glow.h, 0);
    for (int y = 0; y < glow.h; ++y)
        for (int x = 0; x < glow.w; ++x) {
            int best = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    best = std::max<int>(best, word.At(x - 2 + dx, y - 2 + dy));
            glow.a[static_cast<size_t>(y) * glow.w + x] =
                static_cast<std::uint8_t>(best * 60 / 255);
        }
    Blend(img, glow, x0 - 2, y0 - 2, Rgb(120, 0, 0));
    for (int y = 0; y < word.h; ++y)
        for (int x = 0; x < word.w; ++x) {
            const int a = word.At(x, y);
            if (a == 0) continue;
            const int step = y * 8 / word.h;  // eight steps down
            const double t = static_cast<double>(step) / 7.0;
            const Colour ink = Mix(Rgb(176, 8, 8), Rgb(96, 0, 0), t);
            img.Set(x0 + x, y0 + y, Mix(img.At(x0 + x, y0 + y), ink, Level(a)));
        }
    // PRESS SPACE KEY in yellow within x 142..260, y 237..249.
    const Coverage press =
        fonts.design.RenderFit("PRESS SPACE KEY", TextStyle{14, true, 0, 1}, 119, 13);
    Stamp(img, press, Centre(142, 119, press.w), Centre(237, 13, press.h), Rgb(255, 255, 0));
    return img;
}

}  // namespace makeart
