// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/sdl_surface.h"

#include <cstddef>

namespace zv {

SDL_Surface* ToSdlSurface(const Picture& picture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                    SDL_PIXELFORMAT_RGB888);
    if (s == nullptr) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < picture.width; ++x) row[x] = picture.At(x, y);
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace zv
