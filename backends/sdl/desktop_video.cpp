// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/desktop_video.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// Brings up `driver` alone; false, with nothing left started, when it does not come up.
bool StartDriver(const char* driver) {
    // Over an SDL_VIDEODRIVER that is set but empty, which SDL would read before the hint.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // An SDL that went past the hint to another driver would still draw where nobody sees.
    const char* current = up ? SDL_GetCurrentVideoDriver() : nullptr;
    if (current != nullptr && std::string(current) == driver) return true;
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

// Left to itself, SDL goes on from a display that does not answer to a driver that draws off
// screen, or on the console of a machine the player may not be at, and the game would play
// where nobody sees it for ever. Only a driver asked for by name may do that.
void StartDesktopVideo() {
    if (!Env("SDL_VIDEODRIVER").empty()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw std::runtime_error(std::string("cannot start the video system: ") +
                                     SDL_GetError());
        }
        return;
    }
    const std::string x11 = Env("DISPLAY");
    const std::string wayland = Env("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) {
        throw std::runtime_error("no display: set DISPLAY, or use --headless");
    }
    // X first, as SDL itself prefers it; each only for a display that is named.
    std::vector<std::string> failed;
    if (!x11.empty()) {
        if (StartDriver("x11")) return;
        failed.push_back("the display '" + x11 +
                         "' (no X server answers there, or it turns the game away)");
    }
    if (!wayland.empty()) {
        // A socket named without a folder is in XDG_RUNTIME_DIR; without that, the Wayland
        // library would only add a complaint of its own.
        if (wayland[0] != '/' && Env("XDG_RUNTIME_DIR").empty()) {
            failed.push_back("the Wayland display '" + wayland +
                             "' (XDG_RUNTIME_DIR, the folder of its socket, is not set)");
        } else {
            if (StartDriver("wayland")) return;
            failed.push_back("the Wayland display '" + wayland +
                             "' (no compositor answers there, or it turns the game away)");
        }
    }
    std::string line = "cannot open " + failed[0];
    if (failed.size() > 1) line += " nor " + failed[1];
    throw std::runtime_error(line);
}

}  // namespace zv
