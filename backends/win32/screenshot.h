// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// F12 on Windows: the picture as a PNG in the player's Pictures\Zorvath, named by its date
// and time as on Linux.
#pragma once
#include <string>

#include "raster/picture.h"

namespace zv {

// Saves `picture`; the one line to tell the player, saved or not (`failed` set when not).
std::string SaveWin32Screenshot(const Picture& picture, bool& failed);

}  // namespace zv
