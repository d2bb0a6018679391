#include "platform/wav.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace zv {
namespace {

constexpr std::uint32_t kLongestEffectMs = 60000;

}  // namespace

std::uint32_t WavLengthMs(std::uint64_t bytes, std::uint16_t format, int channels, int rate) {
    const std::uint64_t frameBytes =
        static_cast<std::uint64_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<unsigned>(channels);
    if (frameBytes == 0 || rate <= 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        bytes * 1000 / (frameBytes * static_cast<std::uint64_t>(rate)), UINT32_MAX));
}

WavCheck CheckWav(const std::string& path) {
    WavCheck c;
    // A data chunk shorter than its header says is an error, not a shorter sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_AudioSpec sound;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &sound, &buf, &len) == nullptr) {
        c.why = std::string("not a sound the game can read (") + SDL_GetError() + ")";
        return c;
    }
    SDL_FreeWAV(buf);
    if (sound.freq <= 0 || sound.channels == 0) {
        c.why = "its header gives no sample rate or no channels";
        return c;
    }
    c.lengthMs = WavLengthMs(len, sound.format, sound.channels, sound.freq);
    if (c.lengthMs > kLongestEffectMs) {
        c.why = "it would last " + std::to_string(c.lengthMs / 1000) + " s (at " +
                std::to_string(sound.freq) + " Hz), longer than any effect";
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
