// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The picture drawn by GDI into a window: at the largest whole scale that fits (or filling
// the window, keeping its shape, without integer scaling), centred, and black around it.
#pragma once
#include <windows.h>

#include "raster/picture.h"

namespace zv {

void DrawPicture(HWND window, const Picture& picture, bool integerScaling);

}  // namespace zv
