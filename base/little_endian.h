// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Little-endian numbers in byte buffers, as the BMP, WAV and RIFF headers store them.
#pragma once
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

}  // namespace zv
