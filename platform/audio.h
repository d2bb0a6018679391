// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Music and effects. One MIDI music at a time, and WAV effects on one channel of their own.
#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"

namespace zv {

class Audio {
   public:
    virtual ~Audio() = default;

    // Stops the music and closes it.
    virtual void CloseAll() = 0;
    // Opens a MIDI file; false, silently, when it is missing or unreadable.
    virtual bool OpenMusic(const std::string& path) = 0;
    // Plays the opened music once from its beginning; false when none is open.
    virtual bool PlayMusic() = 0;
    // Plays a WAV file, stopping any effect that still sounds. With `wait` it returns when
    // the sound has ended. A missing file plays nothing.
    virtual void PlayEffect(const std::string& path, bool wait) = 0;

    // Loudness of the music and of the effects, each 0 (silent) to 100 (full). A sound
    // lasts as long at any loudness, muted too, so a waiting effect waits as long. Audio
    // that sounds nothing ignores both.
    virtual void SetVolumes(int music, int effects) {
        (void)music;
        (void)effects;
    }
    // Mutes music and effects, or gives them back their loudness.
    virtual void ToggleMute() {}
    // Holds the music and any effect where they are, or lets them go on from there.
    virtual void PauseSound(bool paused) = 0;
};

// No device: nothing sounds; a waiting effect lets the sound's length pass on the
// backend's clock, so the game's timing stays the same.
std::unique_ptr<Audio> MakeSilentAudio(Backend& backend);

}  // namespace zv
