// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune synthesised ahead of time, kept as a WAV in the player's cache folder: FluidSynth
// renders the same notes the same way each time, so after the first run the music costs
// a WAV's playback instead of live synthesis.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// How much of the soundfont a rendering loads: what the tune can sound (the same samples for
// less memory), or all of it.
enum class FontPart { kTunes, kWhole };

// The bytes of a rendering's WAV header; its samples follow.
constexpr std::size_t kRenderingHeader = 44;

// Where a rendering goes while it is made: the WAV header with no samples counted yet, then
// the samples one synth block at a time, and at the end the header again, whole, to go over
// the first; so a rendering of any length costs one block of memory.
class TuneSink {
   public:
    virtual ~TuneSink() = default;
    // False when the bytes cannot be kept; the rendering then ends.
    virtual bool Append(const char* bytes, std::size_t n) = 0;
    virtual bool RewriteHeader(const char* header, std::size_t n) = 0;
};

// Why a rendering had no soundfont.
struct FontRefusal {
    bool refused = false;  // it would not load
    std::string why;       // the file's reason, or "" where FluidSynth found it no font
};

// Plays the MIDI file `midi` into `sink` as a WAV (16-bit stereo at `rate`) from its first
// note until its last sound has died away, as the live synth plays it with the soundfont
// `font`. False when it cannot be had, or when `stop` is set meanwhile: `stop` is looked at
// before each block, so that no block begins once it is set. The soundfont's load (some 30
// to 60 ms of processor time) is the one stretch it cannot break off. `noFont`, when given, is
// set when the soundfont would not load. `part` is how much of the soundfont is loaded.
bool RenderTune(const std::string& font, const std::vector<char>& midi, int rate, TuneSink& sink,
                const std::atomic<bool>* stop = nullptr, FontRefusal* noFont = nullptr,
                FontPart part = FontPart::kTunes);

// The same rendering, whole in memory. Empty when it cannot be had.
std::vector<char> RenderTune(const std::string& font, const std::vector<char>& midi, int rate,
                             const std::atomic<bool>* stop = nullptr);

// The file name of a tune's rendering: a hash of the MIDI file, the soundfont's path, size
// and change time, the synth's settings and FluidSynth's version. "" when the soundfont
// cannot be looked at.
std::string RenderingName(const std::string& font, const std::vector<char>& midi, int rate);

// Whether `bytes` (the start of a file of `fileSize` bytes) is a rendering this game could
// have written for `rate`: a 16-bit stereo PCM WAV whose data fills the file.
bool LooksLikeRendering(const char* bytes, std::size_t size, std::uint64_t fileSize, int rate);

}  // namespace zv
