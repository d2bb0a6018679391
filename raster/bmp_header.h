// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The header of a BMP file, checked before any decoder reads the rest.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "raster/picture.h"

namespace zv {

// The bytes of the file header and the information header that the check reads.
constexpr std::size_t kBmpHeaderBytes = 54;

// Throws AssetError naming the file when it is not a picture the game can take: not a BMP,
// a size no picture of the game comes near, not the format of `expect`, or cut short.
// `header` is the file's start (shorter only when the file is), `fileSize` its size when
// known; a reader that has the file open checks it so without opening it again.
void CheckBmpHeader(const std::string& path, std::string_view header,
                    std::optional<std::uintmax_t> fileSize,
                    const std::optional<PictureFormat>& expect);

}  // namespace zv
