// Root ignores permission bits, so tests of them run again as an ordinary user.
#pragma once
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "trace_lines.h"

namespace zv::testing {

// The unprivileged account every Debian system has.
constexpr const char* kPlayer = "nobody";
constexpr const char* kPlayerGroup = "nogroup";

// The command that runs `command` as the player when this process is root.
inline std::string AsPlayer(const std::string& command) {
    if (::geteuid() != 0) return command;
    return std::string("setpriv --reuid=") + kPlayer + " --regid=" + kPlayerGroup +
           " --clear-groups " + command;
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
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("zv_as_player_" + std::to_string(::getpid()) + ".log"))
                                .string();
    // The shell opens the log as root, so the player need not be able to write there.
    const std::string cmd =
        AsPlayer("'" + self + "' '--gtest_filter=" + filter + "'") + " >" + log + " 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = ReadAll(log);
    std::filesystem::remove(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << "the test did not run as "
                                                                  << kPlayer << ":\n"
                                                                  << out;
    return false;
}

}  // namespace zv::testing
