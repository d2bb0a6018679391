// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace makeart {

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int Mod(int a, int b) {
    return a - FloorDiv(a, b) * b;
}

unsigned Hash(int a, int b, int c) {
    unsigned h = 2166136261u;
    for (int v : {a, b, c}) {
        h ^= static_cast<unsigned>(v);
        h *= 16777619u;
        h ^= h >> 13;
    }
    return h;
}

double Level(int coverage) {
    return static_cast<double>(std::lround(coverage * 15 / 255.0)) / 15.0;
}

void Blend(Image& img, const Coverage& cov, int x, int y, Colour ink) {
    for (int j = 0; j < cov.h; ++j)
        for (int i = 0; i < cov.w; ++i) {
            const int a = cov.At(i, j);
            if (a == 0 || !img.Inside(x + i, y + j)) continue;
            img.Set(x + i, y + j, Mix(img.At(x + i, y + j), ink, Level(a)));
        }
}

void Stamp(Image& img, const Coverage& cov, int x, int y, Colour ink) {
    for (int j = 0; j < cov.h; ++j)
        for (int i = 0; i < cov.w; ++i)
            if (cov.At(i, j) >= 128) img.Set(x + i, y + j, ink);
}

void StampGreys16(Image& img, const Coverage& cov, int x, int y) {
    for (int j = 0; j < cov.h; ++j)
        for (int i = 0; i < cov.w; ++i) {
            const int a = cov.At(i, j);
            const Colour c = a >= 200   ? kWhite
                             : a >= 130 ? Grey(192)
                             : a >= 60  ? Grey(128)
                                        : kBlack;
            if (c != kBlack) img.Set(x + i, y + j, c);
        }
}

int Centre(int boxStart, int boxSize, int size) {
    return boxStart + (boxSize - size) / 2;
}

}  // namespace makeart
