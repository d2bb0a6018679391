// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's pictures: uncompressed BMP files of 1, 4, 8 or 24 bits, the kinds our tools
// make, decoded the same way by every backend.
#include <cstdint>
#include <string>

#include "base/little_endian.h"
#include "base/whole_file.h"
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

Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect) {
    CheckBmpHeader(path, expect);
    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(path, &why);
    if (!bytes) throw AssetError("cannot read picture " + path + ": " + why);
    const std::string& b = *bytes;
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
    for (int y = 0; y < pic.height; ++y) {
        // Rows are stored from the bottom up unless the height is negative.
        const int stored = rawHeight < 0 ? y : pic.height - 1 - y;
        const std::size_t base = data + row * static_cast<std::size_t>(stored);
        for (int x = 0; x < pic.width; ++x) {
            Pixel p = kBlack;
            if (bits == 24) {
                const std::size_t at = base + 3 * static_cast<std::size_t>(x);
                p = Rgb(Byte(b, at + 2), Byte(b, at + 1), Byte(b, at));
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                const unsigned byte = Byte(b, base + bit / 8);
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < pic.colourTable.size()) p = pic.colourTable[index];
            }
            pic.pixels[static_cast<std::size_t>(y) * pic.width + x] = p;
        }
    }
    return pic;
}

}  // namespace zv
