// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop's sound: SDL_mixer for the effects, FluidSynth for the music.
#pragma once
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend.h"

namespace zv {

// Sound through SDL_mixer and FluidSynth. When sound cannot be had it returns silent audio
// that waits as long as the sounds would have lasted, and sets `whySilent`.
std::unique_ptr<Audio> MakeSdlAudio(Backend& backend, std::string& whySilent);

}  // namespace zv
