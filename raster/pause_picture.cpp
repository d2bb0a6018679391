// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raster/pause_picture.h"

#include <algorithm>

namespace zv {

Picture PausedPicture(const Picture& frame, const Picture& sign) {
    Picture out = frame;
    out.colourTable.clear();
    out.bitsPerPixel = 32;
    // Each channel halved at once: the bit shifted in from the channel above is masked off.
    for (Pixel& p : out.pixels) p = (p >> 1) & 0x007F7F7F;
    const int left = (frame.width - sign.width) / 2, top = (frame.height - sign.height) / 2;
    for (int y = std::max(0, -top); y < sign.height && top + y < frame.height; ++y) {
        for (int x = std::max(0, -left); x < sign.width && left + x < frame.width; ++x) {
            out.pixels[static_cast<size_t>(top + y) * out.width + left + x] = sign.At(x, y);
        }
    }
    return out;
}

}  // namespace zv
