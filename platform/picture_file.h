// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pictures read from and written to BMP files, through the file calls that never wait on a
// pipe nor follow a planted link.
#pragma once
#include <optional>
#include <string>

#include "raster/picture.h"

namespace zv {

// Loads a BMP file. Its header is checked before the rest is read: against `expect` when
// given, and always against sizes no picture of the game comes near, so a damaged header
// cannot make the decoder ask for gigabytes. Throws AssetError naming the file and the fault.
Picture LoadPicture(const std::string& path, const std::optional<PictureFormat>& expect = {});

// The header check of CheckBmpHeader (raster/bmp_header.h), opening the file to read it.
void CheckBmpHeader(const std::string& path, const std::optional<PictureFormat>& expect);

// Writes a picture as a 24-bit BMP whole, replacing what is at `path` without following it;
// false, with `why` the reason when asked, when it cannot be written.
bool SavePicture(const Picture& picture, const std::string& path, std::string* why = nullptr);

}  // namespace zv
