// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// WAV effects: how long a sound lasts, and whether a file is one the game can play safely.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// Milliseconds that `bytes` of samples last in the given format (an audio format whose low byte is
// the sample size in bits).
std::uint32_t WavLengthMs(std::uint64_t bytes, std::uint16_t format, int channels, int rate);

struct WavCheck {
    bool ok = false;
    std::uint32_t lengthMs = 0;
    std::string why;  // when not ok
};

// Reads the file and judges its bytes as JudgeWavBytes does.
WavCheck CheckWav(const std::string& path);
// The game's own judgement of a whole file's bytes, for 8- and 16-bit PCM: a sound that
// claims more samples than it holds, has no rate or channels, or lasts longer than a minute
// is refused, so that neither a wait for it nor converting it can run away. It looks only at
// the format and data chunks, so it takes some damage other readers refuse (a wrong RIFF
// size, a block alignment that does not fit); what it takes the mixers play.
WavCheck JudgeWavBytes(std::string_view file);
// Where a file's samples are and what they are, as the judgement found them.
struct WavLayout {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::uint64_t data = 0;  // where the samples begin
    std::uint64_t size = 0;  // their bytes
};
// The same judgement from a file's first bytes `head` (through the data chunk's header) and
// its whole size, for a file read in pieces; `layout` is filled when the file is taken.
WavCheck JudgeWavHead(std::string_view head, std::uint64_t fileSize, WavLayout* layout = nullptr);
// The same judgement on what a reader found in the header: `bytes` of samples in `format`.
WavCheck JudgeWav(std::uint64_t bytes, std::uint16_t format, int channels, int rate);

// Says once per file, in one line, that a sound is refused and plays as silence.
void SayWavRefused(const std::string& path, const std::string& why);

}  // namespace zv
