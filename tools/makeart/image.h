// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// An RGB picture in memory and the BMP and PNG files it is written to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace makeart {

using Colour = std::uint32_t;  // 0x00RRGGBB

constexpr Colour Rgb(int r, int g, int b) {
    return (static_cast<Colour>(r & 0xFF) << 16) | (static_cast<Colour>(g & 0xFF) << 8) |
           static_cast<Colour>(b & 0xFF);
}
constexpr int R(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int G(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int B(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr Colour Grey(int v) {
    return Rgb(v, v, v);
}

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

// Linear mix of two colours, t in [0, 1], rounded half up: the same on every machine.
Colour Mix(Colour a, Colour b, double t);

struct Image {
    int w = 0;
    int h = 0;
    std::vector<Colour> px;

    Image() = default;
    Image(int width, int height, Colour fill)
        : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Colour At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    void Set(int x, int y, Colour c) {
        if (Inside(x, y)) px[static_cast<size_t>(y) * w + x] = c;
    }
    void FillRect(int x, int y, int width, int height, Colour c);
    // Copies src into this picture with its top left at (x, y); parts outside are dropped.
    void Paste(const Image& src, int x, int y);
    Image Crop(int x, int y, int width, int height, Colour outside) const;
    Image Scaled(int factor) const;
};

// How a picture is stored: 8 bits with its own 256-entry table, 4 bits with the standard
// 16-colour table, or 1 bit black and white.
enum class Depth { k8 = 8, k4 = 4, k1 = 1 };

// The standard 16-colour Windows table, in index order.
const std::vector<Colour>& StandardPalette16();

// Encodes an uncompressed BMP (40-byte header, bottom-up rows). Throws std::runtime_error
// when the picture has colours its depth cannot hold exactly.
std::vector<std::uint8_t> EncodeBmp(const Image& image, Depth depth);
std::vector<std::uint8_t> EncodePng(const Image& image);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace makeart
