// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sounds as the mixer takes them, and WAV files made into them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// A sound ready to mix: interleaved 16-bit stereo frames at the mixer's rate.
struct Pcm {
    std::vector<std::int16_t> samples;  // 2 per frame
    std::size_t Frames() const { return samples.size() / 2; }
};

// A WAV file's bytes (8- or 16-bit PCM, 1 or 2 channels, any rate JudgeWavBytes takes) as Pcm
// at `rate`; nullopt with `why` set when the file is refused. A file of more channels gives
// its first two.
std::optional<Pcm> DecodeWav(std::string_view fileBytes, int rate, std::string& why);

}  // namespace zv
