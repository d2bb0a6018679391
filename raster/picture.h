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

// Loads a BMP file. Its header is checked before anything is decoded: against `expect` when
// given, and always against sizes no picture of the game comes near, so a damaged header
// cannot make the decoder ask for gigabytes. Throws AssetError naming the file and the fault.
Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect = {});

// Writes a picture as a 24-bit BMP (the frames of --shot-at and the contact sheet); false
// when the file cannot be written.
bool SavePicture(const Picture& picture, const std::string& path);

}  // namespace zv
