// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// How the game's picture reaches an SDL window: scaled straight onto the window's own
// surface where the window system gives it one (X11), else through a renderer and its
// texture (Wayland, or a renderer named by SDL_RENDER_DRIVER).
#pragma once
#include <SDL.h>

#include "raster/picture.h"

namespace zv {

class WindowPicture {
   public:
    // Throws std::runtime_error, with one line saying what failed, when the window can be
    // drawn into neither way.
    WindowPicture(SDL_Window* window, bool integerScaling);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // Puts a 409 x 253 picture on the screen, in black borders where it does not fill the
    // window.
    void Show(const Picture& picture);
    // Whether it draws through a renderer rather than onto the window's surface.
    bool ThroughRenderer() const { return renderer_ != nullptr; }

   private:
    void ShowOnSurface(const Picture& picture);
    void ShowThroughRenderer(const Picture& picture);

    SDL_Window* window_;
    bool integerScaling_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace zv
