// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound-and-timing module: one MIDI music at a time, WAV effects, and a wait that keeps
// the window answering.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio.h"
#include "platform/backend.h"

namespace zv {

class Vamo {
   public:
    Vamo(Backend& backend, Audio& audio, std::string folder)
        : backend_(backend), audio_(audio), folder_(std::move(folder)) {}

    std::string MusicName;
    std::int32_t MusicLen = 0;    // 0: never restart
    std::int32_t MusicStart = 0;  // clock reading at the last start
    std::int32_t MusicNow = 0;    // clock reading last taken by Evt3

    // "close all", open name + ".mid", play it from its beginning.
    void PlayMusic(const std::string& name, std::int32_t loopLength);
    // Plays name + ".wav"; with wait nonzero, returns when the sound has ended.
    void PlayEffect(const std::string& name, std::int16_t wait);
    // Waits, pumping the window's messages.
    void WaitMs(std::int32_t ms);
    // The close handler's "close all".
    void CloseAll() { audio_.CloseAll(); }

    // The window's message pump, used by WaitMs.
    std::function<void()> pump;
    // Seen by the trace.
    std::function<void(const std::string&, std::int32_t)> onMusic;
    std::function<void(const std::string&, std::int16_t)> onEffect;

   private:
    std::string PathOf(const std::string& name, const char* extension) const;

    Backend& backend_;
    Audio& audio_;
    std::string folder_;
};

}  // namespace zv
