// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune's WAV file as the mixer plays it: read from the file a block at a time when it is in
// the mixer's own format already (16-bit stereo at its rate), so a long tune is never whole in
// memory; decoded whole once otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mixer/mixer.h"
#include "mixer/pcm.h"
#include "platform/files.h"

namespace zv {

class WavTune {
   public:
    // Null when the file cannot be read or is refused as DecodeWav refuses it; `why` then says
    // which, to follow the file's name ("cannot be read (...)", "is refused: ...").
    static std::shared_ptr<const WavTune> Open(const std::string& path, int rate, std::string& why);
    // A play from the first frame. Only one play of a tune may sound at a time (the mixer's
    // one music); a file cut short under it ends the tune, with one line.
    static Mixer::MusicStream Play(std::shared_ptr<const WavTune> tune);

    bool Streamed() const { return !pcm_.has_value(); }
    std::uint64_t Frames() const { return frames_; }

   private:
    WavTune() = default;
    std::size_t Read(std::uint64_t at, std::int16_t* out, std::size_t frames) const;

    std::string path_;
    InFile file_;             // read on the audio thread only, under the mixer's lock
    std::uint64_t data_ = 0;  // where the samples begin in it
    std::uint64_t frames_ = 0;
    std::optional<Pcm> pcm_;  // the tune decoded, where it is not streamed
    mutable bool lost_ = false;
};

}  // namespace zv
