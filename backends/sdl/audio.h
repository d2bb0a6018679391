// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop's sound: the game's mixer on SDL's audio device, FluidSynth for the music.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "mixer/mixer.h"
#include "platform/audio.h"
#include "platform/backend.h"

namespace zv {

// Sound through SDL's device and the game's mixer, the tunes rendered ahead or synthesised.
// When sound cannot be had it returns silent audio that waits as long as the sounds would
// have lasted, and sets `whySilent`.
std::unique_ptr<Audio> MakeSdlAudio(Backend& backend, std::string& whySilent);

// What audio from MakeSdlAudio opened, for tests: the device's format and the mixer; null
// for silent audio.
struct SdlAudioParts {
    SDL_AudioSpec device;
    const Mixer* mixer;
};
std::unique_ptr<SdlAudioParts> PartsOf(const Audio& audio);

}  // namespace zv
