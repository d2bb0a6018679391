// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Audio for a device that wants samples: the effects, volumes, mute, pause and waits over the
// game's mixer, shared by the backends; each brings its device and its music.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "mixer/mixer.h"
#include "mixer/pcm.h"
#include "platform/audio.h"
#include "platform/backend.h"

namespace zv {

class MixedAudio : public Audio {
   public:
    MixedAudio(Backend& backend, int rate);
    // A device that calls Mix must be closed by the backend's own destructor, before the
    // mixer goes.
    ~MixedAudio() override = default;
    MixedAudio(const MixedAudio&) = delete;
    MixedAudio& operator=(const MixedAudio&) = delete;

    void SetVolumes(int music, int effects) override;
    void ToggleMute() override;
    // The mixer asks its music for nothing while paused, so the tune stands still.
    void PauseSound(bool paused) override;
    void PlayEffect(const std::string& path, bool wait) override;

    Mixer& MixerUsed() { return mixer_; }
    const Mixer& MixerUsed() const { return mixer_; }

   private:
    struct Effect {
        std::shared_ptr<const Pcm> sound;  // null when the file is refused
        std::uint32_t lengthMs = 0;        // as the file gives it
    };
    // Effects are read once; a file that is refused is remembered as silence.
    const Effect& EffectOf(const std::string& path);

    Backend& backend_;
    Mixer mixer_;
    std::map<std::string, Effect> effects_;
    bool muted_ = false;
};

// The mixer that audio made by a backend over MixedAudio feeds its device from, for a test to
// look at; null for silent audio.
const Mixer* MixerOf(const Audio& audio);

}  // namespace zv
