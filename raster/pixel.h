// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pixels are 0x00RRGGBB: white has all 24 colour bits set, black none, so the raster
// operations can work bit by bit on whole pixels.
#pragma once
#include <cstdint>

namespace zv {

using Pixel = std::uint32_t;

constexpr Pixel kColourBits = 0x00FFFFFF;

constexpr Pixel Rgb(int r, int g, int b) {
    return (static_cast<Pixel>(r & 0xFF) << 16) | (static_cast<Pixel>(g & 0xFF) << 8) |
           static_cast<Pixel>(b & 0xFF);
}
constexpr int Red(Pixel p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
constexpr int Green(Pixel p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
constexpr int Blue(Pixel p) {
    return static_cast<int>(p & 0xFF);
}

constexpr Pixel kBlack = Rgb(0, 0, 0);
constexpr Pixel kWhite = Rgb(255, 255, 255);

}  // namespace zv
