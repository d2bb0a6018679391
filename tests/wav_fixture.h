// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A small WAV file whose every sample is known, for the tests of what reads sounds.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "base/little_endian.h"

namespace zv::testing {

// A WAV file of `frames` frames: a left ramp and a right one falling, in `bits` bits.
inline std::string Wav(int bits, int channels, int rate, int frames) {
    std::string b(44, '\0');
    const int frameBytes = bits / 8 * channels;
    std::memcpy(b.data(), "RIFF", 4);
    WriteLe(&b[4], static_cast<std::uint32_t>(36 + frames * frameBytes), 4);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    WriteLe(&b[16], 16, 4);
    WriteLe(&b[20], 1, 2);
    WriteLe(&b[22], static_cast<std::uint32_t>(channels), 2);
    WriteLe(&b[24], static_cast<std::uint32_t>(rate), 4);
    WriteLe(&b[28], static_cast<std::uint32_t>(rate * frameBytes), 4);
    WriteLe(&b[32], static_cast<std::uint32_t>(frameBytes), 2);
    WriteLe(&b[34], static_cast<std::uint32_t>(bits), 2);
    std::memcpy(&b[36], "data", 4);
    WriteLe(&b[40], static_cast<std::uint32_t>(frames * frameBytes), 4);
    for (int i = 0; i < frames; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            if (bits == 8) {
                b.push_back(static_cast<char>(ch == 0 ? 28 + i : 200 - i));
            } else {
                const int v = ch == 0 ? -5000 + 37 * i : 3000 - 11 * i;
                b.push_back(static_cast<char>(v & 0xFF));
                b.push_back(static_cast<char>((v >> 8) & 0xFF));
            }
        }
    }
    return b;
}

}  // namespace zv::testing
