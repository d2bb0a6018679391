// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pictures made into 24-bit BMP files: the frames of --shot-at and the screenshots.
#include <cstdint>
#include <string>

#include "base/little_endian.h"
#include "raster/picture.h"

namespace zv {
namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

}  // namespace

std::string EncodeBmp(const Picture& picture) {
    if (picture.width < 1 || picture.height < 1) return {};
    const std::size_t row = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
    const std::size_t image = row * static_cast<std::size_t>(picture.height);
    std::string out(kFileHeader + kInfoHeader + image, '\0');
    char* h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    WriteLe(h + 2, static_cast<std::uint32_t>(out.size()), 4);
    WriteLe(h + 10, kFileHeader + kInfoHeader, 4);
    WriteLe(h + 14, kInfoHeader, 4);
    WriteLe(h + 18, static_cast<std::uint32_t>(picture.width), 4);
    WriteLe(h + 22, static_cast<std::uint32_t>(picture.height), 4);  // bottom row first
    WriteLe(h + 26, 1, 2);                                           // one plane
    WriteLe(h + 28, 24, 2);
    WriteLe(h + 34, static_cast<std::uint32_t>(image), 4);
    for (int y = 0; y < picture.height; ++y) {
        char* at =
            h + kFileHeader + kInfoHeader + row * static_cast<std::size_t>(picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const Pixel p = picture.At(x, y);
            *at++ = static_cast<char>(p & 0xFF);
            *at++ = static_cast<char>((p >> 8) & 0xFF);
            *at++ = static_cast<char>((p >> 16) & 0xFF);
        }
    }
    return out;
}

}  // namespace zv
