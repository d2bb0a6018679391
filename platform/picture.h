// A picture loaded from a device-independent bitmap file.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pixel.h"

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

Picture LoadPicture(const std::string& path);

// Writes a picture as a 24-bit BMP (used for screenshots and the contact sheet).
bool SavePicture(const Picture& picture, const std::string& path);

}  // namespace zv
