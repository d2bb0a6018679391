// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/headless/scratch_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "base/parse_number.h"
#include "platform/files.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "zorvath-run-";

// Removes the folders, named by their process, that runs gone without their end left: only
// our own folders, never through a link.
void RemoveStale(const fs::path& temp) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(kPrefix.size());
        const std::optional<int> pid = ParseNumber<int>(rest.substr(0, rest.find('-')));
        if (!pid || *pid <= 0 || ProcessRuns(*pid)) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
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
    std::string t =
        (temp / (std::string(kPrefix) + std::to_string(ProcessId()) + "-XXXXXX")).string();
    if (::mkdtemp(t.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for the run's best distance in " +
                                 temp.string() + ": " + std::strerror(errno) +
                                 " (--data-dir can name one)");
    }
    path_ = t;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace zv
