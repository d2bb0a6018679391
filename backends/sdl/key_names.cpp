// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/key_names.h"

#include <SDL.h>

#include "platform/backend.h"

namespace zv {

static_assert(kScancodeCount == SDL_NUM_SCANCODES);

KeyBindings::KeyBindings()
    : codes{{{SDL_SCANCODE_LEFT}, {SDL_SCANCODE_RIGHT}, {SDL_SCANCODE_SPACE}}} {}

namespace {

// Keys whose names hold a list's comma or a comment's #, under names that can be written.
struct Alias {
    const char* name;
    SDL_Scancode code;
};
constexpr Alias kAliases[] = {
    {"Comma", SDL_SCANCODE_COMMA},
    {"Hash", SDL_SCANCODE_NONUSHASH},
    {"Keypad Comma", SDL_SCANCODE_KP_COMMA},
    {"Keypad Hash", SDL_SCANCODE_KP_HASH},
};

}  // namespace

std::optional<int> ScancodeFromName(std::string_view name) {
    // SDL compares names without regard to case; it wants them ended by a zero.
    const std::string text(name);
    for (const Alias& a : kAliases) {
        if (SDL_strcasecmp(text.c_str(), a.name) == 0) return static_cast<int>(a.code);
    }
    if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
    const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return static_cast<int>(code);
}

std::string ScancodeName(int code) {
    if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return "";
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

}  // namespace zv
