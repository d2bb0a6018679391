// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The large pictures: the sky, the road, the game-over picture and the title artwork.
#include <algorithm>
#include <cmath>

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

Image MakeGameOver(const Font& font) {
    Image img(409, 257, kBlack);
    // 死 in x 162..250, y 73..150, shading from a deep red at the top to a darker one below,
    // with a faint glow kept inside the same box.
    TextStyle big{84, false, 64, 0};
    const Coverage shi = font.RenderFit("死", big, 85, 74);
    const int x0 = Centre(162, 89, shi.w), y0 = Centre(73, 78, shi.h);
    Coverage glow;
    glow.w = shi.w + 4;
    glow.h = shi.h + 4;
    glow.a.assign(static_cast<size_t>(glow.w) * glow.h, 0);
    for (int y = 0; y < glow.h; ++y)
        for (int x = 0; x < glow.w; ++x) {
            int best = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    best = std::max<int>(best, shi.At(x - 2 + dx, y - 2 + dy));
            glow.a[static_cast<size_t>(y) * glow.w + x] =
                static_cast<std::uint8_t>(best * 60 / 255);
        }
    Blend(img, glow, x0 - 2, y0 - 2, Rgb(120, 0, 0));
    for (int y = 0; y < shi.h; ++y)
        for (int x = 0; x < shi.w; ++x) {
            const int a = shi.At(x, y);
            if (a == 0) continue;
            const int step = y * 8 / shi.h;  // eight steps down
            const double t = static_cast<double>(step) / 7.0;
            const Colour ink = Mix(Rgb(176, 8, 8), Rgb(96, 0, 0), t);
            img.Set(x0 + x, y0 + y, Mix(img.At(x0 + x, y0 + y), ink, Level(a)));
        }
    // PRESS SPACE KEY in yellow within x 142..260, y 237..249.
    const Coverage press = font.RenderFit("PRESS SPACE KEY", TextStyle{14, true, 0, 1}, 119, 13);
    Stamp(img, press, Centre(142, 119, press.w), Centre(237, 13, press.h), Rgb(255, 255, 0));
    return img;
}

namespace {

// A silhouette shrunk by r pixels (square neighbourhood).
Coverage Eroded(const Coverage& in, int r) {
    Coverage out = in;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            bool all = true;
            for (int dy = -r; dy <= r && all; ++dy)
                for (int dx = -r; dx <= r && all; ++dx) all = in.At(x + dx, y + dy) != 0;
            out.a[static_cast<size_t>(y) * in.w + x] = all ? 255 : 0;
        }
    return out;
}

// A one-pixel frame with cut corners.
void Frame(Image& img, int x, int y, int w, int h) {
    img.FillRect(x + 2, y, w - 4, 1, kBlack);
    img.FillRect(x + 2, y + h - 1, w - 4, 1, kBlack);
    img.FillRect(x, y + 2, 1, h - 4, kBlack);
    img.FillRect(x + w - 1, y + 2, 1, h - 4, kBlack);
    img.Set(x + 1, y + 1, kBlack);
    img.Set(x + w - 2, y + 1, kBlack);
    img.Set(x + 1, y + h - 2, kBlack);
    img.Set(x + w - 2, y + h - 2, kBlack);
}

// A bold arrow 15 wide centred on (cx, cy), pointing left (dir -1) or right (dir 1).
void Arrow(Image& img, int cx, int cy, int dir) {
    img.FillRect(cx - 6, cy - 1, 13, 3, kBlack);
    for (int k = 0; k < 6; ++k) {
        const int x = cx + dir * (7 - k);
        img.FillRect(x, cy - k, 1, 2 * k + 1, kBlack);
    }
}

}  // namespace

Image MakeTitle(const Font& font) {
    // Black here comes out white over the sky: the title is a white stamp.
    Image img(409, 249, kWhite);

    // The name: letters with a solid rim, solid at the top and fading into lines below.
    const Coverage name =
        font.RenderFit("Zorvath", TextStyle{88, false, 3 * 64, 2}, 330, 80).Thresholded();
    const Coverage inner = Eroded(name, 2);
    const int nx = Centre(0, 405, name.w), ny = 18;
    for (int y = 0; y < name.h; ++y)
        for (int x = 0; x < name.w; ++x) {
            if (name.At(x, y) == 0) continue;
            const bool rim = inner.At(x, y) == 0;
            const double t = static_cast<double>(y) / name.h;
            bool ink = rim || t < 0.42 || (t < 0.7 ? (y % 2 == 0) : (y % 3 == 0));
            if (ink) img.Set(nx + x, ny + y, kBlack);
        }
    const int underline = ny + name.h + 8;
    img.FillRect(nx, underline, name.w, 2, kBlack);

    const Coverage tag = font.Render("追っ手から逃げきれ！", TextStyle{16, true, 0, 1});
    Stamp(img, tag, Centre(0, 405, tag.w), underline + 9, kBlack);

    // The controls, in a frame on the left: a key cap for each key, then what it does.
    const TextStyle small{14, true, 0, 0};
    const int boxX = 28, boxY = 158, boxW = 190, rowH = 20;
    const int boxH = rowH * 3 + 10;
    Frame(img, boxX, boxY, boxW, boxH);
    const char* what[] = {"左へ移動", "右へ移動", "ジャンプ"};
    for (int i = 0; i < 3; ++i) {
        const int y = boxY + 6 + rowH * i;
        if (i < 2) {
            Frame(img, boxX + 30, y, 26, 17);
            Arrow(img, boxX + 43, y + 8, i == 0 ? -1 : 1);
        } else {
            Frame(img, boxX + 12, y, 62, 17);
            const Coverage key = font.Render("SPACE", TextStyle{11, true, 0, 1});
            Stamp(img, key, Centre(boxX + 12, 62, key.w), Centre(y, 17, key.h), kBlack);
        }
        const Coverage text = font.Render(what[i], small);
        Stamp(img, text, boxX + 88, Centre(y, 17, text.h), kBlack);
    }

    const Coverage print = font.Render("(c) 2026 Zorvath team", TextStyle{11, true, 0, 0});
    Stamp(img, print, Centre(0, 405, print.w), 235, kBlack);
    // The game stamps PRESS SPACE KEY into x 265..401, y 209..225: keep it blank.
    img.FillRect(265, 209, 137, 17, kWhite);
    return img;
}

}  // namespace makeart
