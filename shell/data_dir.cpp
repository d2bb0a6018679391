// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/data_dir.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/utf8_path.h"

// The data folder as seen from the installed program's folder; the build sets it from the
// install layout, so a bin/ or games/ install both find theirs.
#ifndef ZORVATH_DATA_FROM_PROGRAM
#define ZORVATH_DATA_FROM_PROGRAM "../share/zorvath"
#endif

namespace zv {

namespace fs = std::filesystem;

DataDir FindDataDir(const std::string& programDir, const char* override) {
    std::error_code ec;
    if (override != nullptr && *override != '\0') {
        if (!fs::is_directory(PathOf(override), ec)) {
            throw std::runtime_error(std::string(kDataDirVariable) + " names " + override +
                                     ", which is not a folder");
        }
        return {override, DataDir::From::Environment};
    }
    const fs::path program = PathOf(programDir);
    const fs::path build = (program / "assets").lexically_normal();
    if (fs::is_directory(build, ec)) return {TextOf(build), DataDir::From::BuildTree};
    const fs::path installed = (program / ZORVATH_DATA_FROM_PROGRAM).lexically_normal();
    if (fs::is_directory(installed, ec)) return {TextOf(installed), DataDir::From::Installed};
    throw std::runtime_error("cannot find the pictures and sounds: neither " + TextOf(installed) +
                             " nor " + TextOf(build) + " is a folder (" + kDataDirVariable +
                             " can name one)");
}

}  // namespace zv
