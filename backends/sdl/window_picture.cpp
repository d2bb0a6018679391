// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/window_picture.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "raster/composition.h"
#include "raster/placement.h"

namespace zv {
namespace {

bool RendererAskedFor() {
    const char* named = std::getenv("SDL_RENDER_DRIVER");
    return named != nullptr && *named != '\0';
}

}  // namespace

WindowPicture::WindowPicture(SDL_Window* window, bool integerScaling)
    : window_(window), integerScaling_(integerScaling) {
    // SDL's software renderer would copy each picture into its texture and then onto this
    // same surface; drawn here directly the picture is copied once on its way to the screen.
    if (!RendererAskedFor() && SDL_GetWindowSurface(window_) != nullptr) return;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) {
        throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    // The picture keeps its shape in any window, in black borders: at the largest whole
    // scale that fits, or filling the window at any scale; pixels stay sharp either way.
    SDL_RenderSetLogicalSize(renderer_, kClientWidth, kClientHeight);
    SDL_RenderSetIntegerScale(renderer_, integerScaling_ ? SDL_TRUE : SDL_FALSE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kClientWidth, kClientHeight);
    if (texture_ == nullptr) {
        const std::string why = SDL_GetError();
        SDL_DestroyRenderer(renderer_);
        throw std::runtime_error("cannot make the window's picture: " + why);
    }
}

WindowPicture::~WindowPicture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

void WindowPicture::Show(const Picture& picture) {
    if (picture.pixels.empty()) return;
    if (renderer_ != nullptr) {
        ShowThroughRenderer(picture);
    } else {
        ShowOnSurface(picture);
    }
}

void WindowPicture::ShowOnSurface(const Picture& picture) {
    // A resize or fullscreen replaces the surface; SDL hands out the current one.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (screen == nullptr) return;
    const Rect place = PicturePlace(screen->w, screen->h, integerScaling_);
    for (const Rect& b : BordersAround(place, screen->w, screen->h)) {
        if (b.w <= 0 || b.h <= 0) continue;
        const SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, 0, 0, 0));
    }
    // SDL only reads these pixels; the surface is a view of them, not a copy.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Pixel*>(picture.pixels.data()), picture.width, picture.height, 32,
        picture.width * static_cast<int>(sizeof(Pixel)), SDL_PIXELFORMAT_RGB888);
    if (view == nullptr) return;
    SDL_Rect to{place.x, place.y, place.w, place.h};
    if (place.w == picture.width && place.h == picture.height) {
        SDL_BlitSurface(view, nullptr, screen, &to);
    } else {
        SDL_BlitScaled(view, nullptr, screen, &to);
    }
    SDL_FreeSurface(view);
    SDL_UpdateWindowSurface(window_);
}

void WindowPicture::ShowThroughRenderer(const Picture& picture) {
    SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(),
                      picture.width * static_cast<int>(sizeof(Pixel)));
    // The picture covers a window of a whole multiple of its size; only borders need
    // the black.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int scale = w / kClientWidth;
    if (scale == 0 || w != scale * kClientWidth || h != scale * kClientHeight) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace zv
