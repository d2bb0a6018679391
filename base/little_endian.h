// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Little-endian numbers in byte buffers, as the BMP, WAV and RIFF headers store them.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

namespace zv {

// The `bytes`-byte (1 to 4) number at `p`. Takes char or unsigned char buffers alike.
template <typename Byte>
std::uint32_t ReadLe(const Byte* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Writes the low `bytes` bytes of `v` at `p`.
template <typename Byte>
void WriteLe(Byte* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<Byte>((v >> (8 * i)) & 0xFF);
}

// 16-bit samples read straight from a little-endian file into the machine's own order.
inline void SamplesFromLe(std::int16_t* samples, std::size_t n) {
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto u = static_cast<std::uint16_t>(samples[i]);
            samples[i] = static_cast<std::int16_t>((u >> 8) | (u << 8));
        }
    }
}

}  // namespace zv
