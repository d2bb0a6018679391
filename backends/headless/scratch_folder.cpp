// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/headless/scratch_folder.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "base/parse_number.h"
#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "zorvath-run-";
// A name another user took first is tried again under a new tag, this many times.
constexpr int kTries = 16;

// Removes the folders, named by their process, that runs gone without their end left: only
// our own folders, never through a link.
void RemoveStale(const fs::path& temp) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        const std::string name = TextOf(entry.path().filename());
        if (name.rfind(kPrefix, 0) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(kPrefix.size());
        const std::optional<int> pid = ParseNumber<int>(rest.substr(0, rest.find('-')));
        if (!pid || *pid <= 0 || ProcessRuns(*pid) || !IsOwnFolder(entry.path())) continue;
        fs::remove_all(entry.path(), ec);
    }
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        throw std::runtime_error("no temporary folder for the run's best distance: " +
                                 ec.message() + " (--data-dir can name a folder)");
    }
    RemoveStale(temp);
    std::string why;
    for (int k = 0; k < kTries; ++k) {
        const fs::path dir = temp / (std::string(kPrefix) + std::to_string(ProcessId()) + "-" +
                                     RandomTag().substr(0, 8));
        if (MakeOwnFolder(dir, why)) {
            path_ = TextOf(dir);
            return;
        }
    }
    throw std::runtime_error("cannot make a folder for the run's best distance in " + TextOf(temp) +
                             ": " + why + " (--data-dir can name one)");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(PathOf(path_), ec);
}

}  // namespace zv
