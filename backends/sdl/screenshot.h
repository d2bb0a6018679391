// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Screenshots: the player's pictures folder, and a picture saved there as a PNG file named
// by its date and time.
#pragma once
#include <ctime>
#include <string>

#include "platform/screenshot.h"
#include "raster/picture.h"

namespace zv {

// The pictures folder named by the text of a user-dirs.dirs file (XDG_PICTURES_DIR, as
// "$HOME/..." or an absolute path), else HOME/Pictures; "" when `home` is not absolute.
std::string PicturesDirFrom(const std::string& userDirs, const std::string& home);

// Where screenshots go: the player's pictures folder (from $XDG_CONFIG_HOME/user-dirs.dirs,
// by default ~/.config/user-dirs.dirs) and in it Zorvath; "" when there is no home folder.
// A user-dirs.dirs that is there but is no regular file of at most 1 MiB, or cannot be read,
// is named in one line on stderr and the default folder is used.
std::string ScreenshotDir();

struct SavedShot {
    std::string path;  // the file written, or the one that could not be
    std::string why;   // empty when it was saved
};

// The shared library that writes PNG files, loaded at the first screenshot.
inline constexpr const char* kPngLibrary = "libSDL2_image-2.0.so.0";

// Writes `picture` as a PNG into `dir`, creating it, under the name of `when`; a name that
// is taken already is never written over, the next suffix is tried instead.
SavedShot SaveScreenshot(const Picture& picture, const std::string& dir, const std::tm& when,
                         const std::string& pngLibrary = kPngLibrary);

}  // namespace zv
