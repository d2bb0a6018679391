// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A picture loaded from a device-independent bitmap file.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "raster/pixel.h"

namespace zv {

struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;            // as stored in the file
    std::vector<Pixel> colourTable;  // empty for true-colour files
    std::vector<Pixel> pixels;       // row-major, top row first

    Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Thrown when a picture cannot be read; the message names the file.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The size and depth a picture file must have.
struct PictureFormat {
    int width = 0, height = 0, bitsPerPixel = 0;
};

// Decodes the bytes of a BMP file whose header has passed CheckBmpHeader (raster/bmp_header.h);
// `path` names it in the AssetError thrown when the bytes do not hold a picture we read.
Picture DecodePicture(const std::string& path, const std::string& bytes);

// The bytes of a 24-bit BMP file of `picture` (the frames of --shot-at and the screenshots);
// empty for a picture without pixels.
std::string EncodeBmp(const Picture& picture);

}  // namespace zv
