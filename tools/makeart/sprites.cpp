// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sprite sheets of figures and tiles: the runner, the pursuers, the shadow, the hole,
// the heal tile, the block and the window icon.
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "grid.h"
#include "pictures.h"

namespace makeart {

namespace {

constexpr int kFrameW = 20;
constexpr int kFrameH = 26;
constexpr int kFrames = 3;

Grid LoadFrames(const std::string& path) {
    Grid g = LoadGrid(path);
    if (g.Width() != kFrameW || g.Height() != kFrameH * kFrames)
        throw std::runtime_error(path + ": expected three frames of 20 x 26 stacked");
    return g;
}

// The road tile's parallelogram: 30 wide, left edge at x 14 on rows 0 and 1, one pixel
// further left every two rows.
constexpr int kTileW = 44;
constexpr int kTileH = 30;
constexpr int kTileSpan = 30;
int TileLeft(int row) {
    return 14 - row / 2;
}

// Fills a 44 x 60 tile sheet: colour cell from paint(u', row) at the top, mask below.
template <class Paint>
Image TileSheet(Paint paint) {
    Image img(kTileW, kTileH * 2, kWhite);
    for (int r = 0; r < kTileH; ++r)
        for (int v = 0; v < kTileSpan; ++v) {
            img.Set(TileLeft(r) + v, r, paint(v, r));
            img.Set(TileLeft(r) + v, kTileH + r, kBlack);
        }
    return img;
}

}  // namespace

Image MakeRunner(const std::string& artDir) {
    const Grid g = LoadFrames(artDir + "/C1.txt");
    Image img(2 * kFrameW, kFrameH * kFrames, kWhite);
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < kFrameW; ++x)
            if (g.Solid(x, y)) {
                img.Set(x, y, g.At(x, y));
                img.Set(kFrameW + x, y, kBlack);
            }
    return img;
}

Image MakePursuer(const std::string& artDir, bool reversed) {
    const Grid g = LoadFrames(artDir + "/B1.txt");
    Image straight(2 * kFrameW, kFrameH * kFrames + 4, kWhite);
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < kFrameW; ++x)
            if (g.Solid(x, y)) {
                straight.Set(x, y, g.At(x, y));
                if ((x + y) % 2 == 0) straight.Set(kFrameW + x, y, kBlack);
            }
    if (!reversed) return straight;
    // The second sheet: the frames in reverse order, the outer two lifted a pixel
    // so that neighbouring pursuers do not move as one.
    constexpr std::array<int, kFrames> kLift = {1, 0, 1};  // rows 0 and 1 of every frame are empty
    Image img(straight.w, straight.h, kWhite);
    for (int f = 0; f < kFrames; ++f) {
        const int from = (kFrames - 1 - f) * kFrameH;
        for (int cell = 0; cell < 2; ++cell) {
            const Image frame = straight.Crop(cell * kFrameW, from, kFrameW, kFrameH, kWhite);
            Image moved(kFrameW, kFrameH, kWhite);
            moved.Paste(frame, 0, -kLift[static_cast<size_t>(f)]);
            img.Paste(moved, cell * kFrameW, f * kFrameH);
        }
    }
    return img;
}

Image MakeShadow() {
    Image img(17, 7, kWhite);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const double dx = (x - 8.0) / 8.6, dy = (y - 3.0) / 3.6;
            if (dx * dx + dy * dy <= 1.0 && (x + y) % 2 == 0) img.Set(x, y, kBlack);
        }
    return img;
}

Image MakeHole() {
    // The tile is the road itself, as it lies under lane 1 of a new wave.
    auto inside = [](int v, int r) {
        const double dx = (v - 14.5) / 11.2, dy = (r - 15.0) / 10.6;
        const double wobble = ((Hash(v, r, 3) % 5) == 0) ? 0.08 : 0.0;
        return dx * dx + dy * dy <= 1.0 - wobble;
    };
    return TileSheet([&](int v, int r) -> Colour {
        if (!inside(v, r)) {
            // The lip of the pit: lit on the near side, in shadow on the far side.
            const bool near = inside(v, r - 1) || inside(v - 1, r - 1);
            const bool far = inside(v, r + 1) || inside(v + 1, r + 1);
            if (near) return Grey(118);
            if (far) return Grey(28);
            return RoadBrick(149 + v, r);
        }
        // The far wall shows at the top of the opening, fading into the dark.
        int depth = 0;
        while (inside(v, r - depth - 1)) ++depth;
        static const Colour wall[] = {Grey(60), Grey(52), Grey(30), Grey(44), Grey(36),
                                      Grey(18), Grey(26), Grey(16), Grey(8)};
        return depth < 9 ? wall[depth] : kBlack;
    });
}

Image MakeHeal() {
    return TileSheet([](int v, int r) -> Colour {
        if (r == 0 || v == kTileSpan - 1) return Rgb(40, 110, 40);  // far edges: shade
        if (r == kTileH - 1 || v == 0) return Rgb(170, 255, 170);   // near edges: light
        const double t = (r + (kTileSpan - 1 - v)) / 58.0;
        Colour c = Mix(Rgb(40, 230, 90), Rgb(0, 120, 40), t);
        // A pale plus in the middle, drawn along the tile's slant.
        const int cv = v - 15 + 0, cr = r - 15;
        const bool bar =
            (std::abs(cr) <= 1 && std::abs(cv) <= 7) || (std::abs(cv) <= 1 && std::abs(cr) <= 7);
        const bool rim =
            (std::abs(cr) <= 2 && std::abs(cv) <= 8) || (std::abs(cv) <= 2 && std::abs(cr) <= 8);
        if (bar) return Rgb(220, 255, 220);
        if (rim) return Mix(c, Rgb(0, 80, 20), 0.5);
        return c;
    });
}

Image MakeBlock(const Fonts& fonts, Language language) {
    // A brick block 30 wide, 30 tall and 4 deep: top face on rows 0..7 (slanting like the
    // road), front face x 0..29 on rows 8..37, side face x 30..33.
    constexpr int kW = 34, kH = 38, kTop = 8;
    Image img(kW, kH * 2, kWhite);
    const Colour mortar = Rgb(92, 52, 36), body = Rgb(164, 84, 56), bodyDark = Rgb(146, 72, 48),
                 light = Rgb(200, 120, 84), top = Rgb(206, 140, 100), topLight = Rgb(232, 172, 128),
                 side = Rgb(110, 56, 38), sideDark = Rgb(80, 40, 28);
    auto put = [&](int x, int y, Colour c) {
        img.Set(x, y, c);
        img.Set(x, kH + y, kBlack);
    };
    for (int r = 0; r < kTop; ++r)
        for (int v = 0; v < 30; ++v) {
            const int x = 4 - r / 2 + v;
            put(x, r, (r == 0 || v == 0) ? topLight : (r == kTop - 1 || v == 29) ? body : top);
        }
    for (int y = kTop; y < kH; ++y)
        for (int x = 0; x < 30; ++x) {
            const int b = (y - kTop) % 10, course = (y - kTop) / 10;
            const int a = (x + (course % 2) * 7) % 15;
            Colour c = (a == 0 || b == 0)   ? mortar
                       : (b == 1 || a == 1) ? light
                                            : (Hash(x / 15, course) % 2 ? body : bodyDark);
            if (x == 0 || y == kH - 1) c = mortar;
            put(x, y, c);
        }
    for (int j = 1; j <= 4; ++j)
        for (int y = 10 - 2 * j; y <= 37 - 2 * j; ++y)
            put(29 + j, y, (y - (10 - 2 * j)) % 10 == 0 ? sideDark : side);
    // A warning plate across the face with the word in red: 危険, or DANGER, which needs
    // the plate a pixel wider on each side.
    const Colour plate = Rgb(244, 226, 150), plateEdge = Rgb(120, 90, 40);
    const bool japanese = language == Language::kJapanese;
    const int plateX = japanese ? 3 : 2, plateW = japanese ? 24 : 26;
    img.FillRect(plateX - 1, 15, plateW + 2, 17, plateEdge);
    img.FillRect(plateX, 16, plateW, 15, plate);
    const Coverage word =
        japanese ? fonts.design.RenderFit("危険", TextStyle{13, true, 0, 0}, 24, 13)
                 : fonts.english.RenderFit("DANGER", TextStyle{8, true, 0, 0}, plateW - 2, 13);
    Stamp(img, word, Centre(plateX, plateW, word.w), Centre(16, 15, word.h), Rgb(220, 0, 0));
    return img;
}

Image MakeIcon(const std::string& artDir) {
    const Grid g = LoadGrid(artDir + "/icon.txt");
    if (g.Width() != 32 || g.Height() != 32) throw std::runtime_error("icon.txt: expected 32 x 32");
    Image img(32, 32, kBlack);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) img.Set(x, y, g.At(x, y));
    return img;
}

}  // namespace makeart
