// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/paths.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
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

// A relative or empty XDG_* folder is to be ignored, as if it were not set; so is a relative
// home. nullptr then.
const char* AbsoluteFolder(const char* variable) {
    const char* dir = std::getenv(variable);
    return dir != nullptr && dir[0] == '/' ? dir : nullptr;
}

std::string XdgDir(const char* variable, const char* underHome) {
    if (const char* xdg = AbsoluteFolder(variable)) return std::string(xdg) + "/zorvath";
    if (const char* home = AbsoluteFolder("HOME"))
        return std::string(home) + underHome + "/zorvath";
    return "";
}

// Without doubling a slash, as SDL joined them.
std::string Join(std::string dir, const char* rest) {
    if (dir.back() != '/') dir += '/';
    return dir + rest;
}

}  // namespace

std::string ProgramDir() {
    std::string dir = TakeSdlString(SDL_GetBasePath());
    return dir.empty() ? "." : dir;
}

// SDL_GetPrefPath took XDG_DATA_HOME as it stood, relative or empty; the folder and its
// name, the folders it is made with and its closing slash stay as SDL made them.
std::string PrefDir() {
    std::string dir;
    if (const char* xdg = AbsoluteFolder("XDG_DATA_HOME")) {
        dir = Join(xdg, "zorvath/zorvath/");
    } else if (const char* home = AbsoluteFolder("HOME")) {
        dir = Join(Join(home, ".local/share"), "zorvath/zorvath/");
    } else {
        return "";
    }
    for (std::size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1)) {
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return "";
    }
    return dir;
}

std::string ConfigDir() {
    return XdgDir("XDG_CONFIG_HOME", "/.config");
}

std::string CacheDir() {
    return XdgDir("XDG_CACHE_HOME", "/.cache");
}

}  // namespace zv
