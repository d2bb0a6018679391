#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/wav.h"

// The parts of the WAV checks that every sound backend shares.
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

void SayWavRefused(const std::string& path, const std::string& why) {
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> hold(lock);
    if (!said.insert(path).second) return;
    std::fprintf(stderr, "zorvath: sound %s is refused: %s; it plays as silence\n", path.c_str(),
                 why.c_str());
}

}  // namespace zv
