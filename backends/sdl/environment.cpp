// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/environment.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zv {
namespace {

constexpr const char* kNoComposeTable = "/dev/null/no-compose-table";

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Without a session bus (a bare X server, Xvfb, a console) SDL's first subsystem asks D-Bus
// for one, and libdbus then forks dbus-launch to start a bus on which no screensaver or input
// method would answer: a process and a walk of PATH before the window. An address that no bus
// has fails at once instead. A session that has a bus names it, or keeps it in
// $XDG_RUNTIME_DIR/bus, and is left alone.
void NoBusLaunched() {
    if (Named("DBUS_SESSION_BUS_ADDRESS")) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime != nullptr && *runtime != '\0' &&
        std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) {
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// SDL opens an input method for text that the game never asks for, and Xlib then parses the
// locale's whole compose table, thousands of lines: half of what starting the video costs.
// The game reads keys, never text. Named a table that cannot exist (/dev/null is no folder),
// Xlib goes without one; xkbcommon, under Wayland, reads the locale's as before, where an
// empty file would have it print an error. A table the player names is left alone.
void NoComposeTable() {
    if (!Named("XCOMPOSEFILE")) ::setenv("XCOMPOSEFILE", kNoComposeTable, 1);
}

}  // namespace

void PrepareSdlEnvironment() {
    NoBusLaunched();
    NoComposeTable();
}

}  // namespace zv
