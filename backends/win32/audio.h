// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sound on Windows: one waveOut stream fed by the game's mixer, the effects from their WAV
// files and the tunes from the Ogg Vorbis files rendered beside their MIDI files at build time.
#pragma once
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend.h"

namespace zv {

// Sound on the system's default device; silent audio, with `whySilent` set to one line,
// when there is none.
std::unique_ptr<Audio> MakeWin32Audio(Backend& backend, std::string& whySilent);
// The rendered tune that stands for a MIDI file: the same name ending in .ogg.
std::string RenderedTunePath(const std::string& midiPath);

}  // namespace zv
