// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the tests of the rendered tunes share: the soundfont and rate the game renders with,
// a file's bytes, and a MIDI file small enough to render in a moment.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/tune_stream.h"
#include "temp_dir.h"

namespace zv::testing {

inline constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr int kRate = 44100;
inline constexpr std::size_t kHeader = 44;  // a rendering's WAV header

inline std::vector<char> Bytes(const std::filesystem::path& p) {
    const std::string s = Slurp(p);
    return {s.begin(), s.end()};
}

// A file's bytes from `from` on as 16-bit samples in the machine's order.
inline std::vector<std::int16_t> Samples(const std::vector<char>& bytes, std::size_t from) {
    std::vector<std::int16_t> s(bytes.size() > from ? (bytes.size() - from) / 2 : 0);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + from, s.size() * 2);
    return s;
}

// The samples from the first clearly heard one on (rounded down to a whole stereo frame),
// so that outputs which began at different moments can be laid side by side.
inline std::vector<std::int16_t> FromFirstSound(const std::vector<std::int16_t>& s) {
    std::size_t i = 0;
    while (i < s.size() && std::abs(s[i]) <= 50) ++i;
    i &= ~std::size_t{1};
    return {s.begin() + static_cast<std::ptrdiff_t>(std::min(i, s.size())), s.end()};
}

// A MIDI file of one short note.
inline std::vector<char> OneNote() {
    using namespace std::string_literals;
    const std::string bytes =
        "MThd\0\0\0\x06\0\0\0\x01\x01\xE0"s  // one track, 480 ticks a beat
        "MTrk\0\0\0\x10"s
        "\0\xC0\0"s            // a piano
        "\0\x90\x3C\x64"s      // middle C ...
        "\x83\x60\x90\x3C\0"s  // ... for a beat
        "\0\xFF\x2F\0"s;       // the end
    return {bytes.begin(), bytes.end()};
}

// What one play of `r` gives, from its first frame to its end, asked for `block` frames at a
// time (at most a minute of them).
inline std::vector<std::int16_t> PlayedThrough(const std::shared_ptr<const Rendering>& r,
                                               std::size_t block = 1024) {
    Mixer::MusicStream play = r->Play(r);
    std::vector<std::int16_t> all, out(block * 2);
    for (std::size_t asked = 0; asked < std::size_t{60} * kRate; asked += block) {
        const std::size_t got = play(out.data(), block);
        all.insert(all.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got * 2));
        if (got < block) break;
    }
    return all;
}

}  // namespace zv::testing
