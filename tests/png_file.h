// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A PNG screenshot read back as the game's own picture, for the window tests to compare.
// A test that includes this includes <SDL_image.h> itself, so the build links SDL_image.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <string>

#include "raster/picture.h"

namespace zv::testing {

// Empty when the file cannot be read as a picture.
inline zv::Picture LoadPng(const std::string& path) {
    zv::Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return p;
    p.width = s->w;
    p.height = s->h;
    p.bitsPerPixel = 32;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) p.pixels.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(s);
    return p;
}

}  // namespace zv::testing
