// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/gdi_picture.h"

#include <algorithm>

#include "raster/composition.h"

namespace zv {

void DrawPicture(HWND window, const Picture& picture, bool integerScaling) {
    RECT c;
    GetClientRect(window, &c);
    const int cw = c.right, ch = c.bottom;
    int w = kClientWidth, h = kClientHeight;
    if (integerScaling) {
        const int scale = std::max(1, std::min(cw / kClientWidth, ch / kClientHeight));
        w = kClientWidth * scale;
        h = kClientHeight * scale;
    } else if (cw * kClientHeight < ch * kClientWidth) {
        w = cw;
        h = cw * kClientHeight / kClientWidth;
    } else {
        h = ch;
        w = ch * kClientWidth / kClientHeight;
    }
    const int x = (cw - w) / 2, y = (ch - h) / 2;
    HDC dc = GetDC(window);
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT borders[] = {
        {0, 0, cw, y}, {0, y + h, cw, ch}, {0, y, x, y + h}, {x + w, y, cw, y + h}};
    for (const RECT& b : borders) {
        if (b.right > b.left && b.bottom > b.top) FillRect(dc, &b, black);
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = picture.width;
    bi.bmiHeader.biHeight = -picture.height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, w, h, 0, 0, picture.width, picture.height, picture.pixels.data(), &bi,
                  DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
}

}  // namespace zv
