// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "backends/sdl/sdl_surface.h"
#include "base/say.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/screenshot.h"

namespace zv {
namespace {

constexpr const char* kPicturesKey = "XDG_PICTURES_DIR=";
// A real user-dirs.dirs is a few hundred bytes; the settings file has the same cap.
constexpr std::size_t kLargestUserDirs = std::size_t{1} << 20;
// Enough for a burst of F12 within one second; a folder that refuses them all is at fault.

// SDL2_image's PNG writer, looked up in `library` when the first screenshot is taken: the
// game's start then does not pay for loading it and the nine libraries it brings.
using PngWriter = decltype(&IMG_SavePNG_RW);

PngWriter FindPngWriter(const std::string& library) {
    static std::string loadedFrom;
    static PngWriter writer = nullptr;
    if (writer != nullptr && loadedFrom == library) return writer;
    void* handle = SDL_LoadObject(library.c_str());
    if (handle == nullptr) return nullptr;
    auto* found = reinterpret_cast<PngWriter>(SDL_LoadFunction(handle, "IMG_SavePNG_RW"));
    if (found == nullptr) {
        SDL_UnloadObject(handle);
        return nullptr;
    }
    // Kept loaded for the next screenshot.
    loadedFrom = library;
    writer = found;
    return writer;
}

// The quoted value of a user-dirs.dirs line, its backslash escapes undone; false when the
// line is not written that way.
bool Unquote(const std::string& text, std::string& out) {
    if (text.size() < 2 || text.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') return i + 1 == text.size();
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return false;
}

const char* AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] == '/' ? v : nullptr;
}

}  // namespace

std::string PicturesDirFrom(const std::string& userDirs, const std::string& home) {
    if (home.empty() || home[0] != '/') return "";
    std::string found;
    std::istringstream in(userDirs);
    for (std::string line; std::getline(in, line);) {
        line = std::string(Trim(line));
        if (line.rfind(kPicturesKey, 0) != 0) continue;
        std::string value;
        if (!Unquote(std::string(Trim(std::string_view(line).substr(std::strlen(kPicturesKey)))),
                     value))
            continue;
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;
        }
        // A folder set to the home folder itself means the player has none for pictures.
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        std::string bareHome = home;
        while (bareHome.size() > 1 && bareHome.back() == '/') bareHome.pop_back();
        found = value == bareHome ? "" : value;
    }
    return found.empty() ? home + "/Pictures" : found;
}

std::string ScreenshotDir() {
    const char* home = AbsoluteEnv("HOME");
    if (home == nullptr) return "";
    const char* config = AbsoluteEnv("XDG_CONFIG_HOME");
    const std::string file =
        (config != nullptr ? std::string(config) : std::string(home) + "/.config") +
        "/user-dirs.dirs";
    // A missing file reads as empty: the default folder then. A pipe or a device in its place
    // would hang the game in the open or fill the memory, so only a regular file is read.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    std::string why = ec ? ec.message() : "";
    std::optional<std::string> text;
    if (status.type() == std::filesystem::file_type::not_found) {
        why.clear();
    } else if (!ec) {
        text = ReadWholeFile(file, &why, kLargestUserDirs);
    }
    const std::string pictures = PicturesDirFrom(text.value_or(""), home);
    std::string dir = pictures.empty() ? "" : pictures + "/Zorvath";
    if (!why.empty()) {
        Say("zorvath: cannot read the user folders " + file + ": " + why + "; screenshots go to " +
            dir);
    }
    return dir;
}

SavedShot SaveScreenshot(const Picture& picture, const std::string& dir, const std::tm& when,
                         const std::string& pngLibrary) {
    SavedShot shot;
    shot.path = dir.empty() ? ScreenshotName(when) : dir + "/" + ScreenshotName(when);
    if (dir.empty()) {
        shot.why = "there is no home folder to keep pictures in";
        return shot;
    }
    const PngWriter savePng = FindPngWriter(pngLibrary);
    if (savePng == nullptr) {
        shot.why = "cannot load " + pngLibrary + " (SDL2_image), which writes PNG files";
        return shot;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        shot.path = dir;
        shot.why = "cannot make the folder: " + ec.message();
        return shot;
    }
    // "x": the file is made by this open or not at all, so nothing is ever written over.
    std::FILE* f = nullptr;
    for (int n = 1; n <= kMostScreenshotNames && f == nullptr; ++n) {
        shot.path = dir + "/" + ScreenshotName(when, n);
        f = std::fopen(shot.path.c_str(), "wbx");
        if (f == nullptr && errno != EEXIST) {
            shot.why = std::strerror(errno);
            return shot;
        }
    }
    if (f == nullptr) {
        shot.why = "every name of this second is taken";
        return shot;
    }
    errno = 0;
    SDL_Surface* surface = ToSdlSurface(picture);
    SDL_RWops* out = SDL_RWFromFP(f, SDL_TRUE);
    if (out == nullptr) std::fclose(f);
    bool ok = surface != nullptr && out != nullptr && savePng(surface, out, 0) == 0;
    if (out != nullptr && SDL_RWclose(out) != 0) ok = false;
    if (surface != nullptr) SDL_FreeSurface(surface);
    if (!ok) {
        const int err = errno;
        std::filesystem::remove(shot.path, ec);
        shot.why = surface == nullptr ? "out of memory"
                   : err != 0         ? std::strerror(err)
                                      : "the picture could not be encoded";
    }
    return shot;
}

}  // namespace zv
