// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every picture the game window is built from, read from its files in one go and the sheets
// laid, so that a run can do it while its window opens.
#pragma once
#include <string>

#include "common/language.h"
#include "common/sheets.h"
#include "raster/picture.h"

namespace zv {

struct PictureSet {
    Picture sky, road, gameOver;
    Pic sheets;  // laid already; all but Non, which no file holds
    Picture Image1, icon, pause;
};

// The pictures of `assetDir`, those with words in them from its folder for `language`.
// Throws AssetError naming the first file that is missing or not as the game wants it. It
// reads files and touches nothing shared, so it may run on a thread of its own.
PictureSet LoadPictureSet(const std::string& assetDir, Language language);

}  // namespace zv
