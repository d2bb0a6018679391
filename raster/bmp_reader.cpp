// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's pictures: uncompressed BMP files of 1, 4, 8 or 24 bits, the kinds our tools
// make, decoded the same way by every backend.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/little_endian.h"
#include "raster/bmp_header.h"
#include "raster/picture.h"

namespace zv {
namespace {

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
    return ReadLe(b.data() + at, bytes);
}

std::uint8_t Byte(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]);
}

}  // namespace

Picture DecodePicture(const std::string& path, const std::string& b) {
    CheckBmpHeader(path, std::string_view(b).substr(0, kBmpHeaderBytes), b.size(), std::nullopt);
    const std::size_t headerEnd = 14 + Le(b, 14, 4);
    const int bits = static_cast<int>(Le(b, 28, 2));
    if (Le(b, 30, 4) != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
        throw AssetError("cannot load picture " + path +
                         ": only uncompressed pictures of 1, 4, 8 or 24 bits are read here");
    }
    Picture pic;
    pic.width = static_cast<std::int32_t>(Le(b, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(Le(b, 22, 4));
    pic.height = rawHeight < 0 ? -rawHeight : rawHeight;
    pic.bitsPerPixel = bits;
    if (bits <= 8) {
        std::uint32_t used = Le(b, 46, 4);
        if (used == 0 || used > (1u << bits)) used = 1u << bits;
        for (std::uint32_t i = 0; i < used; ++i) {
            const std::size_t at = headerEnd + 4 * static_cast<std::size_t>(i);
            if (at + 3 > b.size()) break;
            pic.colourTable.push_back(Rgb(Byte(b, at + 2), Byte(b, at + 1), Byte(b, at)));
        }
    }
    // The header check has made sure every row is in the file.
    const std::size_t row = (static_cast<std::size_t>(pic.width) * bits + 31) / 32 * 4;
    const std::size_t data = Le(b, 10, 4);
    pic.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height);
    // Every index the depth can hold, those past the table black.
    std::vector<Pixel> lookUp(bits <= 8 ? std::size_t{1} << bits : 0, kBlack);
    std::copy_n(pic.colourTable.begin(), std::min(pic.colourTable.size(), lookUp.size()),
                lookUp.begin());
    const unsigned mask = bits <= 8 ? (1u << bits) - 1 : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(b.data());
    for (int y = 0; y < pic.height; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const int stored = rawHeight < 0 ? y : pic.height - 1 - y;
        const unsigned char* src = bytes + data + row * static_cast<std::size_t>(stored);
        Pixel* out = pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
        if (bits == 24) {
            for (int x = 0; x < pic.width; ++x, src += 3) out[x] = Rgb(src[2], src[1], src[0]);
            continue;
        }
        for (int x = 0; x < pic.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            out[x] = lookUp[(src[bit / 8] >> (8 - bits - bit % 8)) & mask];
        }
    }
    return pic;
}

}  // namespace zv
