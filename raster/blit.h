// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Bit-block transfer between surfaces with the three raster operations the game uses.
#pragma once
#include <cstdint>

#include "raster/surface.h"

namespace zv {

enum class Rop : std::uint32_t {
    SrcCopy = 0x00CC0020,    // S
    SrcErase = 0x00440328,   // S AND (NOT D)
    SrcInvert = 0x00660046,  // S XOR D
};

// Destination pixels outside the destination's drawable area are dropped. Where the
// source rectangle reaches outside the source's drawable area the destination pixel is
// left unchanged.
void BitBlt(Surface& dst, int x, int y, int width, int height, const Surface& src, int sx, int sy,
            Rop rop);

}  // namespace zv
