// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The header of a BMP file, checked before any decoder reads the rest.
#pragma once
#include <optional>
#include <string>

#include "raster/picture.h"

namespace zv {

// Throws AssetError naming the file when it is not a picture the game can take: not a BMP,
// a size no picture of the game comes near, not the format of `expect`, or cut short.
void CheckBmpHeader(const std::string& path, const std::optional<PictureFormat>& expect);

}  // namespace zv
