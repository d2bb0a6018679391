// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mixer/pcm.h"

#include <cstring>

#include "base/little_endian.h"
#include "platform/wav.h"

namespace zv {
namespace {

struct Layout {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::size_t data = 0;  // where the samples begin
    std::size_t size = 0;  // their bytes
};

// The chunks as JudgeWavBytes walks them, once it has taken the file: the last format chunk
// before the first data chunk.
Layout Find(std::string_view b) {
    Layout l;
    std::uint64_t at = 12;
    while (at + 8 <= b.size()) {
        const char* chunk = b.data() + static_cast<std::size_t>(at);
        const std::uint32_t size = ReadLe(chunk + 4, 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            l.channels = static_cast<int>(ReadLe(chunk + 10, 2));
            l.rate = static_cast<int>(ReadLe(chunk + 12, 4));
            l.bits = static_cast<int>(ReadLe(chunk + 22, 2));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            l.data = static_cast<std::size_t>(body);
            l.size = size;
            break;
        }
        at = body + size + (size & 1);
    }
    return l;
}

std::int16_t SampleAt(const char* p, int bits) {
    if (bits == 8) return static_cast<std::int16_t>((static_cast<unsigned char>(*p) - 128) * 256);
    return static_cast<std::int16_t>(ReadLe(p, 2));
}

}  // namespace

std::optional<Pcm> DecodeWav(std::string_view fileBytes, int rate, std::string& why) {
    const WavCheck c = JudgeWavBytes(fileBytes);
    if (!c.ok) {
        why = c.why;
        return std::nullopt;
    }
    const Layout l = Find(fileBytes);
    const std::size_t sampleBytes = static_cast<std::size_t>(l.bits / 8);
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(l.channels);
    const std::size_t in = l.size / frameBytes;
    // The file's frames as stereo, then spread over the mixer's rate.
    std::vector<std::int16_t> stereo(in * 2);
    for (std::size_t f = 0; f < in; ++f) {
        const char* p = fileBytes.data() + l.data + f * frameBytes;
        stereo[2 * f] = SampleAt(p, l.bits);
        stereo[2 * f + 1] = l.channels > 1 ? SampleAt(p + sampleBytes, l.bits) : stereo[2 * f];
    }
    Pcm pcm;
    if (l.rate == rate) {
        pcm.samples = std::move(stereo);
        return pcm;
    }
    const auto from = static_cast<std::uint64_t>(l.rate), to = static_cast<std::uint64_t>(rate);
    const std::uint64_t out = in * to / from;
    pcm.samples.resize(static_cast<std::size_t>(out) * 2);
    for (std::uint64_t i = 0; i < out; ++i) {
        // Between the file's frames `at` and `at + 1`, `part` / `to` of the way.
        const std::uint64_t where = i * from;
        const auto at = static_cast<std::size_t>(where / to);
        const auto part = static_cast<std::int64_t>(where % to);
        const std::size_t next = at + 1 < in ? at + 1 : at;
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const std::int64_t a = stereo[2 * at + ch], b = stereo[2 * next + ch];
            pcm.samples[static_cast<std::size_t>(2 * i + ch)] =
                static_cast<std::int16_t>(a + (b - a) * part / static_cast<std::int64_t>(to));
        }
    }
    return pcm;
}

}  // namespace zv
