// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mixer/ogg_tune.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/say.h"
#include "base/utf8_path.h"
#include "platform/files.h"

// Debian's libstb-dev: the decoder is compiled here, into this file alone (its folder is a
// system one for the mixer, so its own code raises no warnings of ours). Its pull API reads
// the stream the tune opened; nothing of it opens a file by name.
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace zv {
namespace {

constexpr int kChannels = 2;  // the mixer's; stb_vorbis spreads or folds the file's into them
// stb_vorbis counts in int; the mixer asks for far fewer frames at a time.
constexpr std::size_t kLargestRead = std::size_t{1} << 20;

// What stb_vorbis's refusal to open a file means, in a few words.
std::string OpenFault(int error) {
    switch (error) {
        case VORBIS_unexpected_eof:
            return "its data is cut short";
        case VORBIS_outofmem:
            return "there is not enough memory to decode it";
        case VORBIS_feature_not_supported:
            return "an early kind of Vorbis that is not decoded";
        case VORBIS_too_many_channels:
            return "it has too many channels";
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream:
            return "its Vorbis headers are damaged";
        default:
            return "not an Ogg Vorbis file";
    }
}

// Whether the stream ends on a page that says it is the last: a file cut short anywhere has
// lost that page or its flag. Once the length is found, stb_vorbis knows where its last whole
// page is, and its own page reader (which checks the page's checksum) says what its flags
// are; both are stb_vorbis's insides, reachable because it is compiled here.
bool EndsOnItsLastPage(stb_vorbis* v) {
    const unsigned int back = stb_vorbis_get_file_offset(v);
    set_file_offset(v, v->p_last.page_start);
    uint32 last = 0;
    const bool found = vorbis_find_page(v, nullptr, &last) != 0;
    set_file_offset(v, back);
    return found && last != 0;
}

// Why an opened stream cannot be the mixer's tune at `rate`, or nothing; `frames` is its
// length.
std::string Unplayable(stb_vorbis* v, int rate, std::uint64_t& frames) {
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    if (static_cast<int>(info.sample_rate) != rate) {
        return "its rate is " + std::to_string(info.sample_rate) + " Hz, not the mixer's " +
               std::to_string(rate) + " Hz";
    }
    frames = stb_vorbis_stream_length_in_samples(v);
    if (frames == 0 || !EndsOnItsLastPage(v)) return "its data is cut short";
    return "";
}

}  // namespace

void OggTune::Closer::operator()(stb_vorbis* decoder) const {
    stb_vorbis_close(decoder);
}

std::shared_ptr<const OggTune> OggTune::Open(const std::string& path, int rate, std::string& why) {
    std::shared_ptr<OggTune> tune(new OggTune());
    tune->path_ = path;
    tune->file_ = OpenToRead(PathOf(path), why);
    if (!tune->file_) {
        why = "cannot be read (" + why + ")";
        return nullptr;
    }
    int error = VORBIS__no_error;
    tune->decoder_.reset(stb_vorbis_open_file(tune->file_.get(), 0, &error, nullptr));
    const std::string fault =
        tune->decoder_ ? Unplayable(tune->decoder_.get(), rate, tune->frames_) : OpenFault(error);
    if (!fault.empty()) {
        why = "is refused: not a sound the game can read (" + fault + ")";
        return nullptr;
    }
    return tune;
}

Mixer::MusicStream OggTune::Play(std::shared_ptr<const OggTune> tune) {
    // Back to the first frame on the audio thread, where the decoder is read, once the mixer
    // has let go of any earlier play.
    return [tune = std::move(tune), started = false](std::int16_t* out,
                                                     std::size_t frames) mutable -> std::size_t {
        if (!started) {
            started = true;
            if (!tune->Rewind()) {
                tune->SayLost();
                return 0;
            }
        }
        return tune->Read(out, frames);
    };
}

bool OggTune::Rewind() const {
    at_ = 0;
    return stb_vorbis_seek_start(decoder_.get()) != 0;
}

std::size_t OggTune::Read(std::int16_t* out, std::size_t frames) const {
    std::size_t got = 0;
    while (got < frames) {
        const int room = static_cast<int>(std::min(frames - got, kLargestRead));
        const int n = stb_vorbis_get_samples_short_interleaved(
            decoder_.get(), kChannels, out + got * kChannels, room * kChannels);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    at_ += got;
    if (got < frames && at_ < frames_) SayLost();
    return got;
}

void OggTune::SayLost() const {
    if (lost_) return;
    lost_ = true;
    // The decoder ran into the file's end before the stream's, or into a page it cannot read.
    const bool cut = decoder_->eof != 0;
    Say("zorvath: the music stopped: its rendering " + path_ +
        (cut ? " was cut short" : " is damaged"));
}

}  // namespace zv
