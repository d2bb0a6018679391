// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mixer/wav_tune.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/little_endian.h"
#include "base/say.h"
#include "base/utf8_path.h"
#include "platform/files.h"
#include "platform/wav.h"

namespace zv {
namespace {

constexpr std::size_t kFrameBytes = 4;
// Enough for the headers of any WAV file a renderer writes; a file whose samples begin later
// is decoded whole instead.
constexpr std::size_t kHeadBytes = 4096;
// As for effects: far more than a minute of 16-bit stereo at 48 kHz.
constexpr std::size_t kLargestWhole = std::size_t{16} << 20;

}  // namespace

std::shared_ptr<const WavTune> WavTune::Open(const std::string& path, int rate, std::string& why) {
    std::shared_ptr<WavTune> tune(new WavTune());
    tune->path_ = path;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), ec);
    std::string unopened;
    if (!ec) tune->file_ = OpenToRead(PathOf(path), unopened);
    if (tune->file_) {
        std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kHeadBytes)),
                         '\0');
        const bool read = std::fread(head.data(), 1, head.size(), tune->file_.get()) == head.size();
        WavLayout l;
        if (read && JudgeWavHead(head, size, &l).ok && l.bits == 16 && l.channels == 2 &&
            l.rate == rate) {
            tune->data_ = l.data;
            tune->frames_ = l.size / kFrameBytes;
            return tune;
        }
        tune->file_.reset();
    }
    // Any other file, or one that is refused, goes the way effects go, with the same words.
    const std::optional<std::string> bytes = ReadWholeFile(path, &why, kLargestWhole);
    if (!bytes) {
        why = "cannot be read (" + why + ")";
        return nullptr;
    }
    tune->pcm_ = DecodeWav(*bytes, rate, why);
    if (!tune->pcm_) {
        why = "is refused: " + why;
        return nullptr;
    }
    tune->frames_ = tune->pcm_->Frames();
    return tune;
}

Mixer::MusicStream WavTune::Play(std::shared_ptr<const WavTune> tune) {
    return [tune = std::move(tune), at = std::uint64_t{0}](std::int16_t* out,
                                                           std::size_t frames) mutable {
        const std::size_t got = tune->Read(at, out, frames);
        at += got;
        return got;
    };
}

std::size_t WavTune::Read(std::uint64_t at, std::int16_t* out, std::size_t frames) const {
    const auto got =
        static_cast<std::size_t>(std::min<std::uint64_t>(frames, frames_ - std::min(at, frames_)));
    if (got == 0) return 0;
    if (pcm_) {
        std::memcpy(out, pcm_->samples.data() + at * 2, got * kFrameBytes);
        return got;
    }
    const std::size_t want = got * kFrameBytes;
    const bool read =
        std::fseek(file_.get(), static_cast<long>(data_ + at * kFrameBytes), SEEK_SET) == 0 &&
        std::fread(out, 1, want, file_.get()) == want;
    if (!read) {
        if (!lost_) Say("zorvath: the music stopped: its rendering " + path_ + " was cut short");
        lost_ = true;
        return 0;
    }
    SamplesFromLe(out, got * 2);
    return got;
}

}  // namespace zv
