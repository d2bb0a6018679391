// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/bmp_header.h"

#include "base/little_endian.h"

namespace zv {
namespace {

constexpr int kLargestSide = 4096;

std::uint32_t Le(const unsigned char* p, int bytes) {
    return ReadLe(p, bytes);
}

}  // namespace

void CheckBmpHeader(const std::string& path, std::string_view header,
                    std::optional<std::uintmax_t> fileSize,
                    const std::optional<PictureFormat>& expect) {
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    if (header.size() < kBmpHeaderBytes || h[0] != 'B' || h[1] != 'M' || Le(h + 14, 4) < 40) {
        throw AssetError("picture " + path + " is not a BMP file");
    }
    const auto width = static_cast<std::int32_t>(Le(h + 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le(h + 22, 4));
    const std::int64_t height = rawHeight < 0 ? -std::int64_t{rawHeight} : rawHeight;
    const int bits = static_cast<int>(Le(h + 28, 2));
    const std::string says = std::to_string(width) + " x " + std::to_string(height) + " at " +
                             std::to_string(bits) + " bits";
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        throw AssetError("picture " + path + " claims " + says + ", no picture of the game's size");
    }
    if (expect &&
        (width != expect->width || height != expect->height || bits != expect->bitsPerPixel)) {
        throw AssetError("picture " + path + " is " + says + "; the game wants " +
                         std::to_string(expect->width) + " x " + std::to_string(expect->height) +
                         " at " + std::to_string(expect->bitsPerPixel) + " bits");
    }
    // Uncompressed rows must all be in the file.
    if (Le(h + 30, 4) == 0 && bits > 0 && bits <= 32 && fileSize) {
        const std::uint64_t row = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (*fileSize < Le(h + 10, 4) + row * static_cast<std::uint64_t>(height)) {
            throw AssetError("picture " + path + " is cut short: " + says + " needs more bytes");
        }
    }
}

}  // namespace zv
