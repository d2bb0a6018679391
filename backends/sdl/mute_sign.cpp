// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/mute_sign.h"

namespace zv {
namespace {

// In the picture's top right corner, clear of the title's border.
constexpr int kLeft = 384, kTop = 4, kSize = 20;

void Fill(SDL_Renderer* r, int x, int y, int w, int h) {
    const SDL_Rect rect{kLeft + x, kTop + y, w, h};
    SDL_RenderFillRect(r, &rect);
}

}  // namespace

void MuteSign::Draw(SDL_Renderer* renderer) const {
    if (!muted_ && !until_) return;
    // A dark plate, so the sign reads over the sky and the road alike.
    SDL_SetRenderDrawColor(renderer, 16, 24, 72, 255);
    Fill(renderer, 0, 0, kSize, kSize);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    // The speaker: its box, then its cone widening to the right.
    Fill(renderer, 3, 8, 3, 4);
    for (int i = 0; i < 4; ++i) Fill(renderer, 6 + i, 7 - i, 1, 6 + 2 * i);
    if (muted_) {
        // A cross beside it.
        SDL_SetRenderDrawColor(renderer, 255, 80, 80, 255);
        for (int i = 0; i < 5; ++i) {
            Fill(renderer, 12 + i, 7 + i, 1, 1);
            Fill(renderer, 16 - i, 7 + i, 1, 1);
        }
        return;
    }
    // Two waves beside it.
    Fill(renderer, 12, 8, 1, 4);
    Fill(renderer, 14, 6, 1, 8);
    Fill(renderer, 16, 4, 1, 12);
}

}  // namespace zv
