// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mixer/pcm.h"

#include "base/little_endian.h"
#include "platform/wav.h"

namespace zv {
namespace {

std::int16_t SampleAt(const char* p, int bits) {
    if (bits == 8) return static_cast<std::int16_t>((static_cast<unsigned char>(*p) - 128) * 256);
    return static_cast<std::int16_t>(ReadLe(p, 2));
}

}  // namespace

std::optional<Pcm> DecodeWav(std::string_view fileBytes, int rate, std::string& why) {
    WavLayout l;
    const WavCheck c = JudgeWavHead(fileBytes, fileBytes.size(), &l);
    if (!c.ok) {
        why = c.why;
        return std::nullopt;
    }
    const std::size_t sampleBytes = static_cast<std::size_t>(l.bits / 8);
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(l.channels);
    const auto in = static_cast<std::size_t>(l.size / frameBytes);
    // The file's frames as stereo, then spread over the mixer's rate.
    std::vector<std::int16_t> stereo(in * 2);
    for (std::size_t f = 0; f < in; ++f) {
        const char* p = fileBytes.data() + static_cast<std::size_t>(l.data) + f * frameBytes;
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
