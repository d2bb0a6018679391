// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/paths.h"

#include <SDL.h>

#include <cstdlib>

namespace zv {
namespace {

// SDL hands out these strings for the caller to free.
std::string TakeSdlString(char* s) {
    if (s == nullptr) return {};
    std::string out(s);
    SDL_free(s);
    return out;
}

}  // namespace

std::string ProgramDir() {
    std::string dir = TakeSdlString(SDL_GetBasePath());
    return dir.empty() ? "." : dir;
}

std::string PrefDir() {
    return TakeSdlString(SDL_GetPrefPath("zorvath", "zorvath"));
}

namespace {

// A relative XDG_* folder is to be ignored, as if it were not set.
std::string XdgDir(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/zorvath";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + underHome + "/zorvath";
    return "";
}

}  // namespace

std::string ConfigDir() {
    return XdgDir("XDG_CONFIG_HOME", "/.config");
}

std::string CacheDir() {
    return XdgDir("XDG_CACHE_HOME", "/.cache");
}

}  // namespace zv
