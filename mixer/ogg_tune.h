// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune's Ogg Vorbis file as the mixer plays it: decoded from the file a block at a time as
// the mixer asks, so the tune is never whole in memory, neither its samples nor its file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mixer/mixer.h"
#include "platform/files.h"

// stb_vorbis's decoder, compiled into mixer/ogg_tune.cpp alone.
struct stb_vorbis;

namespace zv {

class OggTune {
   public:
    // Null when the file cannot be read or is refused; `why` then says which, to follow the
    // file's name, in the words a refused WAV effect gets where the cause is the same ("cannot be
    // read (...)", "is refused: not a sound the game can read (its data is cut short)"). The tunes
    // are rendered at the mixer's rate, so a file of another rate is refused, not resampled.
    static std::shared_ptr<const OggTune> Open(const std::string& path, int rate, std::string& why);
    // A play from the first frame. Only one play of a tune may sound at a time (the mixer's
    // one music); a file that gives out under it before its length ends the tune, with one
    // line.
    static Mixer::MusicStream Play(std::shared_ptr<const OggTune> tune);

    // Its length, as its last page gives it.
    std::uint64_t Frames() const { return frames_; }

   private:
    struct Closer {
        void operator()(stb_vorbis* decoder) const;
    };
    OggTune() = default;
    bool Rewind() const;
    std::size_t Read(std::int16_t* out, std::size_t frames) const;
    void SayLost() const;

    std::string path_;
    // Read on the audio thread only, under the mixer's lock, once opened; the decoder reads
    // the file, so it goes first.
    InFile file_;
    std::unique_ptr<stb_vorbis, Closer> decoder_;
    std::uint64_t frames_ = 0;
    mutable std::uint64_t at_ = 0;  // the frames the play has had
    mutable bool lost_ = false;
};

}  // namespace zv
