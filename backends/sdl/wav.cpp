// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/wav.h"

#include <SDL.h>

namespace zv {

WavCheck CheckWav(const std::string& path) {
    WavCheck c;
    // A data chunk shorter than its header says is an error, not a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_AudioSpec sound;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &sound, &buf, &len) == nullptr) {
        c.why = std::string("not a sound the game can read (") + SDL_GetError() + ")";
        return c;
    }
    SDL_FreeWAV(buf);
    return JudgeWav(len, sound.format, sound.channels, sound.freq);
}

}  // namespace zv
