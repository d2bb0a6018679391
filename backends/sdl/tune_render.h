// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tune synthesised ahead of time, kept as a WAV in the player's cache folder: FluidSynth
// renders the same notes the same way each time, so after the first run the music costs
// a WAV's playback instead of live synthesis.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// The WAV (16-bit stereo at `rate`) of the MIDI file `midi` played from its first note until
// its last sound has died away, as the live synth plays it with the soundfont `font`. Empty
// when it cannot be had, or when `stop` is set meanwhile.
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
