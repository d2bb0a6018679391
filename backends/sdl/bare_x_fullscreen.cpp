// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/bare_x_fullscreen.h"

#include <SDL_syswm.h>

namespace zv {

bool ManagerTakesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    // Xlib is loaded already, by SDL itself; its calls are looked up rather than linked so
    // the game's start pays for no library of its own.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    const auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    const auto release = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
    bool managed = true;
    if (intern != nullptr && get != nullptr && release != nullptr) {
        // A manager that follows the desktop's conventions names itself on the root window.
        Display* d = info.info.x11.display;
        const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const bool found = check != 0 &&
                           get(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &left, &data) == Success &&
                           items > 0;
        if (data != nullptr) release(data);
        managed = found;
    }
    SDL_UnloadObject(xlib);
    return managed;
#else
    (void)window;
    return true;
#endif
}

void BareFullscreen::Enter(SDL_Window* window) {
    if (on_) return;
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
    on_ = true;
}

void BareFullscreen::Leave(SDL_Window* window) {
    if (!on_) return;
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    on_ = false;
}

}  // namespace zv
