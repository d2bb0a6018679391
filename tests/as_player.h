// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Root ignores permission bits, so tests of them run again as an ordinary user.
#pragma once
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "trace_lines.h"

namespace zv::testing {

// The unprivileged account every Debian system has.
constexpr const char* kPlayer = "nobody";
constexpr const char* kPlayerGroup = "nogroup";

// A copy of `file` in the temporary folder, where the player can read it whatever the
// permissions of the build and source folders.
inline std::filesystem::path PlayerCopy(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "zv_player_XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fs::path copy = fs::path(dir) / file.filename();
    fs::copy_file(file, copy);
    const auto read = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir, read);
    fs::permissions(copy, read);
    return copy;
}

// Like PlayerCopy, but one lasting copy per file name that every test shares.
inline std::filesystem::path SharedPlayerCopy(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "zv_player_shared";
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::path copy = dir / file.filename();
    // Renamed into place whole, so a test running beside this one never reads half a file.
    const fs::path temp = copy.string() + "." + std::to_string(::getpid());
    fs::copy_file(file, temp, fs::copy_options::overwrite_existing);
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    fs::rename(temp, copy);
    return copy;
}

// The command that runs `command` as the player when this process is root. A sanitizer's
// suppression file is handed over as a copy the player can read.
inline std::string AsPlayer(const std::string& command) {
    if (::geteuid() != 0) return command;
    std::string env;
    if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
        std::string opts = lsan;
        const std::string key = "suppressions=";
        if (const size_t at = opts.find(key); at != std::string::npos) {
            const size_t from = at + key.size();
            const size_t end = opts.find_first_of(": ", from);
            const std::string file = opts.substr(from, end - from);
            opts.replace(from, file.size(), SharedPlayerCopy(file).string());
        }
        env = "env 'LSAN_OPTIONS=" + opts + "' ";
    }
    return std::string("setpriv --reuid=") + kPlayer + " --regid=" + kPlayerGroup +
           " --clear-groups " + env + command;
}

// Why the player cannot be taken on here, or "" when it can (or this is not root).
inline std::string CannotBecomePlayer() {
    if (::geteuid() != 0) return "";
    if (::getpwnam(kPlayer) == nullptr) return std::string("there is no user ") + kPlayer;
    if (std::system("setpriv --version >/dev/null 2>&1") != 0) return "setpriv is missing";
    return "";
}

// True when the caller should run its checks itself: it is no longer root. As root, runs
// the current test again as the player, reports its outcome and returns false. Callers
// first skip when CannotBecomePlayer() says why.
inline bool RunningAsPlayer() {
    if (::geteuid() != 0) return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    // Run from a copy: the player may not be able to reach the build folder.
    const std::filesystem::path self = PlayerCopy(std::filesystem::read_symlink("/proc/self/exe"));
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("zv_as_player_" + std::to_string(::getpid()) + ".log"))
                                .string();
    // The shell opens the log as root, so the player need not be able to write there.
    const std::string cmd =
        AsPlayer("'" + self.string() + "' '--gtest_filter=" + filter + "'") + " >" + log + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = ReadAll(log);
    std::filesystem::remove(log);
    std::filesystem::remove_all(self.parent_path());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos)
        << "the test did not run as " << kPlayer << ":\n"
        << out;
    return false;
}

}  // namespace zv::testing
