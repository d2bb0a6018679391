// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "base/little_endian.h"
#include "base/say.h"
#include "platform/files.h"
#include "platform/wav.h"

// The WAV checks, the same on every backend: the mixers play what they take, so a run waits
// as long for a sound with a device as without one.
namespace zv {
namespace {

constexpr std::uint32_t kLongestEffectMs = 60000;

}  // namespace

// The low byte of an audio format is its sample size in bits.
std::uint32_t WavLengthMs(std::uint64_t bytes, std::uint16_t format, int channels, int rate) {
    const std::uint64_t frameBytes =
        static_cast<std::uint64_t>((format & 0xFF) / 8) * static_cast<unsigned>(channels);
    if (frameBytes == 0 || rate <= 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        bytes * 1000 / (frameBytes * static_cast<std::uint64_t>(rate)), UINT32_MAX));
}

WavCheck JudgeWav(std::uint64_t bytes, std::uint16_t format, int channels, int rate) {
    WavCheck c;
    if (rate <= 0 || channels == 0) {
        c.why = "its header gives no sample rate or no channels";
        return c;
    }
    c.lengthMs = WavLengthMs(bytes, format, channels, rate);
    if (c.lengthMs > kLongestEffectMs) {
        c.why = "it would last " + std::to_string(c.lengthMs / 1000) + " s (at " +
                std::to_string(rate) + " Hz), longer than any effect";
        c.lengthMs = 0;
        return c;
    }
    c.ok = true;
    return c;
}

WavCheck JudgeWavBytes(std::string_view file) {
    return JudgeWavHead(file, file.size());
}

WavCheck JudgeWavHead(std::string_view head, std::uint64_t fileSize, WavLayout* layout) {
    const std::string_view b = head;
    WavCheck c;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        c.why = "not a sound the game can read (not a RIFF WAVE file)";
        return c;
    }
    const auto le = [&b](std::uint64_t at, int bytes) {
        return ReadLe(b.data() + static_cast<std::size_t>(at), bytes);
    };
    int format = -1, channels = 0, rate = 0, bits = 0;
    // 64 bits, so that a chunk claiming nearly 4 GiB cannot wrap a page's 32-bit offsets
    // back to an earlier chunk and loop for ever.
    std::uint64_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le(at + 4, 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(b.data() + static_cast<std::size_t>(at), "fmt ", 4) == 0 && size >= 16 &&
            body + 16 <= b.size()) {
            format = static_cast<int>(le(body, 2));
            channels = static_cast<int>(le(body + 2, 2));
            rate = static_cast<int>(le(body + 4, 4));
            bits = static_cast<int>(le(body + 14, 2));
        } else if (std::memcmp(b.data() + static_cast<std::size_t>(at), "data", 4) == 0) {
            // A data chunk shorter than its header says is an error, not a shorter sound.
            if (format < 0) break;
            if (size > fileSize - body) {
                c.why = "not a sound the game can read (its data is cut short)";
                return c;
            }
            if (format != 1 || (bits != 8 && bits != 16)) {
                c.why = "not a sound the game can read (only 8- and 16-bit PCM)";
                return c;
            }
            if (layout != nullptr) *layout = {channels, rate, bits, body, size};
            return JudgeWav(size, static_cast<std::uint16_t>(bits), channels, rate);
        }
        at = body + size + (size & 1);
    }
    c.why = "not a sound the game can read (no format or no data)";
    return c;
}

WavCheck CheckWav(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        WavCheck c;
        c.why = "not a sound the game can read (it cannot be opened)";
        return c;
    }
    return JudgeWavBytes(*bytes);
}

void SayWavRefused(const std::string& path, const std::string& why) {
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> hold(lock);
    if (!said.insert(path).second) return;
    Say("zorvath: sound " + path + " is refused: " + why + "; it plays as silence");
}

}  // namespace zv
