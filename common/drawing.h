// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The six ways the game pairs the raster operations.
#pragma once
#include "raster/blit.h"

namespace zv {

// Colour cell where the mask is black, the destination elsewhere.
inline void TransparentDraw(Surface& dst, int x, int y, int w, int h, const Surface& sheet,
                            int maskX, int maskY, int colourX, int colourY) {
    BitBlt(dst, x, y, w, h, sheet, maskX, maskY, Rop::SrcErase);
    BitBlt(dst, x, y, w, h, sheet, colourX, colourY, Rop::SrcInvert);
}

// White where the mask is black, unchanged elsewhere. The white pass may be narrower than
// the erase pass; the extra columns then come out inverted.
inline void WhiteStamp(Surface& dst, int x, int y, int w, int h, const Surface& mask, int maskX,
                       int maskY, const Surface& white, int whiteX, int whiteY, int whiteW) {
    BitBlt(dst, x, y, w, h, mask, maskX, maskY, Rop::SrcErase);
    BitBlt(dst, x, y, whiteW, h, white, whiteX, whiteY, Rop::SrcInvert);
}
inline void WhiteStamp(Surface& dst, int x, int y, int w, int h, const Surface& mask,
                       const Surface& white) {
    WhiteStamp(dst, x, y, w, h, mask, 0, 0, white, 0, 0, w);
}

// Black where the pattern is black, unchanged elsewhere.
inline void ShadowStamp(Surface& dst, int x, int y, int w, int h, const Surface& pattern, int px,
                        int py) {
    BitBlt(dst, x, y, w, h, pattern, px, py, Rop::SrcErase);
    BitBlt(dst, x, y, w, h, pattern, px, py, Rop::SrcInvert);
}

// The pursuers' speckled look: C AND NOT (Q XOR D).
inline void DitheredDraw(Surface& dst, int x, int y, int w, int h, const Surface& sheet,
                         int patternX, int patternY, int colourX, int colourY) {
    BitBlt(dst, x, y, w, h, sheet, patternX, patternY, Rop::SrcInvert);
    BitBlt(dst, x, y, w, h, sheet, colourX, colourY, Rop::SrcErase);
}

// NOT D, from an all-white source.
inline void InvertRect(Surface& dst, int x, int y, int w, int h, const Surface& white) {
    BitBlt(dst, x, y, w, h, white, 0, 0, Rop::SrcErase);
}

inline void OpaqueCopy(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx,
                       int sy) {
    BitBlt(dst, x, y, w, h, src, sx, sy, Rop::SrcCopy);
}

}  // namespace zv
