// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop icons: the window icon's grid at every size a desktop's icon theme asks for;
// and the web page's, which an installed page shows.
#include <numeric>

#include "pictures.h"

namespace makeart {

namespace {

constexpr int kSource = 32;

// Each pixel the mean of a factor x factor block, rounded half up, so the result is the
// same on every machine.
Image BoxShrunk(const Image& img, int factor) {
    Image out(img.w / factor, img.h / factor, kBlack);
    const int n = factor * factor;
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const Colour c = img.At(x * factor + i, y * factor + j);
                    r += R(c);
                    g += G(c);
                    b += B(c);
                }
            out.Set(x, y, Rgb((2 * r + n) / (2 * n), (2 * g + n) / (2 * n), (2 * b + n) / (2 * n)));
        }
    return out;
}

}  // namespace

std::vector<Icon> MakeDesktopIcons(const std::string& artDir) {
    const Image source = MakeIcon(artDir);
    std::vector<Icon> all;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // Whole multiples of 32 are plain pixel copies and stay sharp; the other sizes
        // enlarge by a whole number first and then average blocks, so every source pixel
        // weighs by the area it covers.
        const int g = std::gcd(size, kSource);
        const int up = size / g, down = kSource / g;
        Image img = source.Scaled(up);
        if (down > 1) img = BoxShrunk(img, down);
        all.push_back({size, std::move(img)});
    }
    return all;
}

std::vector<WebIcon> MakeWebIcons(const std::string& artDir) {
    const Image source = MakeIcon(artDir);
    // A launcher may cut a maskable icon to any shape that holds the circle of 80% of its
    // width; the head at 9x (288 px) fits inside that circle corner to corner, on its own
    // sky filling the rest, its bottom row carried down to the edge so the shoulders do not
    // float.
    constexpr int kMasked = 512, kInside = 9;
    Image masked(kMasked, kMasked, source.At(0, 0));
    const int at = (kMasked - kSource * kInside) / 2;
    const Image head = source.Scaled(kInside);
    masked.Paste(head, at, at);
    for (int y = at + head.h; y < kMasked; ++y)
        masked.Paste(head.Crop(0, head.h - 1, head.w, 1, kBlack), at, y);
    return {{"zorvath-192", source.Scaled(192 / kSource)},
            {"zorvath-512", source.Scaled(512 / kSource)},
            {"zorvath-maskable-512", std::move(masked)}};
}

}  // namespace makeart
