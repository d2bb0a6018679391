// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's own mixer: one music (a whole sound played once, or a live source) and one
// effect, summed into interleaved 16-bit stereo at one rate for a device's audio thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "mixer/pcm.h"

namespace zv {

// Every call but Mix comes from the game's thread; Mix from the audio thread. One lock
// covers both sides, held through a whole Mix, so once StopMusic (or another play) returns
// the old live source is never called again and may go.
class Mixer {
   public:
    explicit Mixer(int rate);
    int Rate() const { return rate_; }
    // Renders music on demand (the live synth); called on the audio thread, fills `frames`
    // stereo frames.
    using MusicSource = std::function<void(std::int16_t* out, std::size_t frames)>;
    // Reads a tune's next frames from where it stands (a rendering streamed from its file);
    // called on the audio thread. Gives the frames it wrote, fewer than asked at the tune's end.
    using MusicStream = std::function<std::size_t(std::int16_t* out, std::size_t frames)>;
    void PlayMusic(std::shared_ptr<const Pcm> tune);  // once, from its first frame
    void PlayMusic(MusicSource live);                 // until StopMusic or another play
    void StreamMusic(MusicStream tune);               // until it ends, StopMusic or a play
    void StopMusic();
    bool MusicSounding() const;
    void PlayEffect(std::shared_ptr<const Pcm> sound);  // stops any effect still sounding
    bool EffectSounding() const;
    void SetVolumes(int music, int effects);  // 0..100 each
    void SetMuted(bool muted);
    void SetPaused(bool paused);  // holds music and effect where they are
    // The loudness each is mixed at now, 0..100: its volume, or 0 while muted.
    int MusicLevel() const;
    int EffectsLevel() const;
    // The audio thread's call: fills `frames` stereo frames (silence where nothing sounds).
    void Mix(std::int16_t* out, std::size_t frames);

   private:
    const int rate_;
    mutable std::mutex lock_;
    std::shared_ptr<const Pcm> tune_;
    std::size_t tuneAt_ = 0;  // in samples
    MusicSource live_;
    MusicStream stream_;
    std::vector<std::int16_t> liveBlock_;  // what the live source or the stream wrote
    std::shared_ptr<const Pcm> effect_;
    std::size_t effectAt_ = 0;
    int music_ = 100;
    int effects_ = 100;
    bool muted_ = false;
    bool paused_ = false;
};

}  // namespace zv
