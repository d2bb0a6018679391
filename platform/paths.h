// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the game's own files live on this machine.
#pragma once
#include <string>

namespace zv {

// The folder of the running program; "." when the system cannot tell.
std::string ProgramDir();
// The player's data folder for this game, created if missing; "" when there is none
// (no home folder, for one).
std::string PrefDir();
// The player's settings folder for this game, $XDG_CONFIG_HOME/zorvath (by default
// ~/.config/zorvath), not created; "" when there is none.
std::string ConfigDir();
// The player's cache folder for this game, $XDG_CACHE_HOME/zorvath (by default
// ~/.cache/zorvath), not created; "" when there is none.
std::string CacheDir();

}  // namespace zv
