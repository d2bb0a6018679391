// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/gdi_picture.h"

#include "raster/placement.h"

namespace zv {

void DrawPicture(HWND window, const Picture& picture, bool integerScaling) {
    RECT c;
    GetClientRect(window, &c);
    const Rect place = PicturePlace(c.right, c.bottom, integerScaling);
    HDC dc = GetDC(window);
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const Rect& b : BordersAround(place, c.right, c.bottom)) {
        const RECT r{b.x, b.y, b.x + b.w, b.y + b.h};
        if (b.w > 0 && b.h > 0) FillRect(dc, &r, black);
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = picture.width;
    bi.bmiHeader.biHeight = -picture.height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, place.x, place.y, place.w, place.h, 0, 0, picture.width, picture.height,
                  picture.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
}

}  // namespace zv
