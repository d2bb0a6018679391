// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Running the built program from a test: its exit code and what it wrote on stderr.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "trace_lines.h"

namespace zv::testing {

struct Outcome {
    int code = -1;
    std::string err;
};

// `args` go to the shell as they are; the best-distance file stays in `dataDir`.
inline Outcome RunZorvath(const std::filesystem::path& dataDir, const std::string& args) {
    const std::string errFile = (dataDir.parent_path() / "stderr.txt").string();
    const std::string cmd = std::string(ZORVATH_BINARY) + " --data-dir " + dataDir.string() + " " +
                            args + " 2>" + errFile;
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(errFile)};
}

}  // namespace zv::testing
