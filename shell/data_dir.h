// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Where the game's pictures and sounds are: named by the player, beside the program in a
// build tree, or in the installed data folder found from the program's own place.
#pragma once
#include <string>

namespace zv {

struct DataDir {
    enum class From { Environment, BuildTree, Installed };
    std::string path;
    From from = From::BuildTree;
};

// The environment variable that overrides both places.
constexpr const char* kDataDirVariable = "ZORVATH_DATA_DIR";

// override: the variable's value, or null when it is not set. Throws std::runtime_error with
// one line naming what was looked at when no folder is found.
DataDir FindDataDir(const std::string& programDir, const char* override);

}  // namespace zv
