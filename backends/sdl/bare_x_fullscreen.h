// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Fullscreen on an X server that runs no window manager: SDL asks the manager for it, and
// with none nobody answers, so the window would stay small while SDL drew for the screen.
#pragma once
#include <SDL.h>

namespace zv {

// Whether a window manager on the window's X server takes fullscreen requests; true for any
// other video system, where SDL's own request is answered.
bool ManagerTakesFullscreen(SDL_Window* window);

// Fullscreen for the case without one: the window made borderless and as large as its
// display, and put back as it was.
class BareFullscreen {
   public:
    void Enter(SDL_Window* window);
    void Leave(SDL_Window* window);
    bool On() const { return on_; }

   private:
    bool on_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};
};

}  // namespace zv
