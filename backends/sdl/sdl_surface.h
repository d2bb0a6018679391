// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A picture handed to SDL: for platform/ files only, as it names SDL's own types.
#pragma once
#include <SDL.h>

#include "raster/picture.h"

namespace zv {

// A 32-bit RGB copy of the picture; null when SDL has no memory for it. The caller frees it.
SDL_Surface* ToSdlSurface(const Picture& picture);

}  // namespace zv
