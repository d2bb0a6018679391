// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the desktop backend changes in the environment before SDL starts, and what it leaves.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "backends/sdl/environment.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An unset variable gives nullopt and one set to nothing gives an empty string, so the cases can
// tell the two apart. The value is copied because a later setenv may invalidate getenv's pointer.
std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

// The inverse of Get: nullopt removes the variable instead of emptying it, so putting back what
// Get returned restores an unset variable as unset.
void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// Sets the variables a case starts from and puts the test program's own back afterwards.
class Environment {
   public:
    Environment() {
        for (int i = 0; i < kCount; ++i) kept_[i] = Get(kNames[i]);
    }
    ~Environment() {
        for (int i = 0; i < kCount; ++i) Put(kNames[i], kept_[i]);
    }
    // A copy would write the kept values back a second time, over whatever had been set in
    // between.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    static constexpr int kCount = 3;
    // A variable that a case changes has to be listed here, or its value leaks into later cases
    // and tests.
    static constexpr const char* kNames[kCount] = {"XCOMPOSEFILE", "DBUS_SESSION_BUS_ADDRESS",
                                                   "XDG_RUNTIME_DIR"};

   private:
    std::optional<std::string> kept_[kCount];
};

TEST(SdlEnvironment, AnEmptyComposeTableAndNoBusUnlessThePlayerNamesThem) {
    const zv::testing::TempDir temp("sdl-env");
    const fs::path& dir = temp.path;
    const fs::path withBus = dir / "with-bus", withoutBus = dir / "without-bus";
    fs::create_directories(withBus);
    fs::create_directories(withoutBus);
    // An ordinary empty file, not a socket, is enough for the case that expects the address to
    // stay unset.
    std::ofstream(withBus / "bus") << "";
    const std::optional<std::string> none;
    const struct {
        const char* what;
        std::optional<std::string> compose, bus, runtime;  // before
        std::optional<std::string> composeAfter, busAfter;
    } cases[] = {
        {"nothing named", none, none, none, "/dev/null/no-compose-table", "disabled:"},
        {"empty names count as none", "", "", "", "/dev/null/no-compose-table", "disabled:"},
        {"the player's own compose table", "/home/p/.XCompose", none, none, "/home/p/.XCompose",
         "disabled:"},
        {"a named bus", none, "unix:path=/run/user/1000/bus", none, "/dev/null/no-compose-table",
         "unix:path=/run/user/1000/bus"},
        {"a bus in the runtime folder", none, none, withBus.string(), "/dev/null/no-compose-table",
         none},
        {"a runtime folder without a bus", none, none, withoutBus.string(),
         "/dev/null/no-compose-table", "disabled:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built before the first Put, so it keeps the program's own values, and destroyed at the
        // end of each pass.
        const Environment restore;
        // All three are written even when the case holds none, so that a bus address inherited
        // from a desktop session cannot decide the result.
        Put("XCOMPOSEFILE", c.compose);
        Put("DBUS_SESSION_BUS_ADDRESS", c.bus);
        Put("XDG_RUNTIME_DIR", c.runtime);
        zv::PrepareSdlEnvironment();
        EXPECT_EQ(Get("XCOMPOSEFILE"), c.composeAfter);
        // For the bus in the runtime folder this demands an unset variable; an empty string would
        // fail.
        EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.busAfter);
        // Called again, as the backend does after the shell, it changes nothing.
        zv::PrepareSdlEnvironment();
        EXPECT_EQ(Get("XCOMPOSEFILE"), c.composeAfter);
        EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.busAfter);
    }
}

}  // namespace
