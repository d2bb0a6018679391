// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every picture the game window is built from, read from its files in one go, so that a run
// can read them while its window opens.
#pragma once
#include <string>

#include "common/language.h"
#include "raster/picture.h"

namespace zv {

struct PictureSet {
    Picture sky, road, gameOver;
    Picture C1, B1[2], Kage, ANA, Heal, ITEM, SC, SC2, MET, KRK, SERI, Lasts, TITL;
    Picture Image1, icon, pause;
};

// The pictures of `assetDir`, those with words in them from its folder for `language`.
// Throws AssetError naming the first file that is missing or not as the game wants it. It
// reads files and nothing else, so it may run on a thread of its own.
PictureSet LoadPictureSet(const std::string& assetDir, Language language);

}  // namespace zv
