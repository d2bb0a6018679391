// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's own keys, delivered as SDL's events: M mutes and unmutes, once a press.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/sdl/backend.h"
#include "platform/backend.h"

namespace zv {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
}

TEST(WindowKeys, MTogglesTheMuteOncePerPress) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const auto be = MakeSdlBackend(SdlOptions{});
    int toggles = 0;
    be->OnMuteKey([&toggles] { ++toggles; });
    const struct {
        const char* what;
        SDL_Event event;
        int toggles;  // after it
    } cases[] = {
        {"M", KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_NONE, 0), 1},
        {"its auto-repeat", KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_NONE, 1), 1},
        {"its release", KeyEvent(SDL_KEYUP, SDLK_m, KMOD_NONE, 0), 1},
        {"M again", KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_NONE, 0), 2},
        {"Shift+M", KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LSHIFT, 0), 3},
        {"Ctrl+M", KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL, 0), 3},
        {"Alt+M", KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_RALT, 0), 3},
        {"N", KeyEvent(SDL_KEYDOWN, SDLK_n, KMOD_NONE, 0), 3},
        {"Space", KeyEvent(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 0), 3},
        {"Q", KeyEvent(SDL_KEYDOWN, SDLK_q, KMOD_NONE, 0), 3},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SDL_PushEvent(&c.event), 1) << SDL_GetError();
        EXPECT_FALSE(be->PollClose());
        EXPECT_EQ(toggles, c.toggles);
    }
    // A key read drains the events as well, so M is seen during play too.
    SDL_Event m = KeyEvent(SDL_KEYDOWN, SDLK_m, KMOD_NONE, 0);
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    be->AsyncKeyState(Key::Left);
    EXPECT_EQ(toggles, 4);
}

// Ctrl+Q quits from any screen, as the close box does; Q alone, or with Alt, does not.
TEST(WindowKeys, CtrlQAsksToClose) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const struct {
        const char* what;
        Uint16 mod;
        bool closes;
    } cases[] = {
        {"Q", KMOD_NONE, false},
        {"Alt+Q", KMOD_LALT, false},
        {"Ctrl+Q", KMOD_LCTRL, true},
        {"right Ctrl+Q", KMOD_RCTRL, true},
        {"Ctrl+Shift+Q", KMOD_LCTRL | KMOD_LSHIFT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto be = MakeSdlBackend(SdlOptions{});
        for (const bool playing : {false, true}) {
            be->SetPlaying(playing);
            SDL_Event e = KeyEvent(SDL_KEYDOWN, SDLK_q, c.mod, 0);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            EXPECT_EQ(be->PollClose(), c.closes) << (playing ? "in play" : "off play");
        }
    }
}

}  // namespace
}  // namespace zv
