// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pictures from any bytes: the header check and the reader. A picture they take must be one
// the game can draw, pass the check for its own size and depth, and fail it for another.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/picture_file.h"
#include "raster/bmp_header.h"
#include "raster/picture.h"

namespace {

void Fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckLoaded(const std::string& path, const zv::Picture& pic) {
    if (pic.width < 1 || pic.height < 1 || pic.width > 4096 || pic.height > 4096) {
        Fault("a picture of a size the header check refuses");
    }
    const int bits = pic.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
        Fault("a depth the reader does not read");
    }
    if (pic.pixels.size() != static_cast<std::size_t>(pic.width) * pic.height) {
        Fault("pixels that do not fill the picture");
    }
    // A table cut off by the end of the file is shorter; no table holds more than the depth.
    if (bits == 24 ? !pic.colourTable.empty() : pic.colourTable.size() > (std::size_t{1} << bits)) {
        Fault("a colour table that does not fit the depth");
    }
    const zv::PictureFormat own{pic.width, pic.height, bits};
    try {
        // What the reader took, the header check passes for the size and depth it came with.
        zv::CheckBmpHeader(path, own);
    } catch (const zv::AssetError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Fault("a picture refused for its own size and depth");
    }
    bool refused = false;
    try {
        zv::CheckBmpHeader(path, zv::PictureFormat{pic.width + 1, pic.height, bits});
    } catch (const zv::AssetError& e) {
        zv::fuzz::Refused(e);
        refused = true;
    }
    if (!refused) Fault("a picture taken for one a pixel wider");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (zv::fuzz::ScratchDir() / "input.bmp").string();
    zv::fuzz::WriteFile(path, data, size);
    try {
        zv::CheckBmpHeader(path, {});
    } catch (const zv::AssetError& e) {
        zv::fuzz::Refused(e);
    }
    try {
        CheckLoaded(path, zv::LoadPicture(path));
    } catch (const zv::AssetError& e) {
        zv::fuzz::Refused(e);
    }
    return 0;
}
