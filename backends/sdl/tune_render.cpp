// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/tune_render.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <thread>

#include "backends/sdl/fluid_calls.h"
#include "backends/sdl/font_loading.h"
#include "backends/sdl/synth_settings.h"
#include "base/little_endian.h"

namespace zv {
namespace {

constexpr std::size_t kWavHeader = kRenderingHeader;
// Longer than any tune of the game by far; a file that plays on beyond it is not cached.
constexpr int kLongestSeconds = 600;
// After the last note, the reverb and the releases die away within this.
constexpr int kLongestTailSeconds = 10;

constexpr std::size_t kBlockBytes = std::size_t{kSynthBlockFrames} * 4;

std::uint32_t GetLe(const char* p, int bytes) {
    return ReadLe(p, bytes);
}

// The header of a WAV whose samples take `data` bytes.
std::array<char, kWavHeader> Header(std::uint32_t data, int rate) {
    std::array<char, kWavHeader> h{};
    std::memcpy(h.data(), "RIFF", 4);
    WriteLe(&h[4], data + 36, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    WriteLe(&h[16], 16, 4);
    WriteLe(&h[20], 1, 2);  // PCM
    WriteLe(&h[22], 2, 2);
    WriteLe(&h[24], static_cast<std::uint32_t>(rate), 4);
    WriteLe(&h[28], static_cast<std::uint32_t>(rate) * 4, 4);
    WriteLe(&h[32], 4, 2);
    WriteLe(&h[34], 16, 2);
    std::memcpy(&h[36], "data", 4);
    WriteLe(&h[40], data, 4);
    return h;
}

bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load();
}

// Fills `block` with the synth's next output and sets `loudest` to its loudest sample; false
// when FluidSynth fails. (Smaller writes would not give the same samples.)
bool WriteBlock(const FluidCalls& fluid, fluid_synth_t* synth, char* block, int& loudest) {
    if (fluid.fluid_synth_write_s16(synth, kSynthBlockFrames, block, 0, 2, block, 1, 2) !=
        FLUID_OK) {
        return false;
    }
    loudest = 0;
    for (int i = 0; i < kSynthBlockFrames * 2; ++i) {
        std::int16_t s;
        std::memcpy(&s, block + 2 * i, 2);
        loudest = std::max(loudest, s < 0 ? -s : static_cast<int>(s));
    }
    return true;
}

bool Render(const FluidCalls& fluid, fluid_synth_t* synth, const std::vector<char>& midi, int rate,
            TuneSink& sink, const std::atomic<bool>* stop) {
    fluid_player_t* player = fluid.new_fluid_player(synth);
    if (player == nullptr) return false;
    bool ok = fluid.fluid_player_add_mem(player, midi.data(), midi.size()) == FLUID_OK &&
              fluid.fluid_player_play(player) == FLUID_OK &&
              sink.Append(Header(0, rate).data(), kWavHeader);
    const long longest = static_cast<long>(rate) * kLongestSeconds / kSynthBlockFrames;
    const long tail = static_cast<long>(rate) * kLongestTailSeconds / kSynthBlockFrames;
    long blocks = 0, after = 0;
    int loudest = 0;
    std::uint32_t data = 0;  // the longest tune's samples take about 106 MB
    std::array<char, kBlockBytes> block{};
    while (ok) {
        if (Stopped(stop)) ok = false;
        const bool playing = fluid.fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
        if (!playing) {
            // Done once every voice has ended and the reverb has died to the dither.
            if (fluid.fluid_synth_get_active_voice_count(synth) == 0 && loudest <= 1) break;
            if (++after > tail) break;
        }
        if (++blocks > longest) ok = false;
        if (ok) {
            ok = WriteBlock(fluid, synth, block.data(), loudest) &&
                 sink.Append(block.data(), kBlockBytes);
            data += kBlockBytes;
            // A thread of low priority that gives the processor away after each block is
            // owed no more than a block when it is next due, so it stops, and lets the
            // process end, soon after it is told to, even on a busy machine.
            std::this_thread::yield();
        }
    }
    fluid.delete_fluid_player(player);
    return ok && sink.RewriteHeader(Header(data, rate).data(), kWavHeader);
}

class MemorySink : public TuneSink {
   public:
    bool Append(const char* bytes, std::size_t n) override {
        wav.insert(wav.end(), bytes, bytes + n);
        return true;
    }
    bool RewriteHeader(const char* header, std::size_t n) override {
        std::memcpy(wav.data(), header, n);
        return true;
    }
    std::vector<char> wav;
};

// FNV-1a, 64 bits: enough to tell a handful of tunes apart, and the same on every machine.
struct Hash {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
    void Add(const std::string& s) { Add(s.data(), s.size() + 1); }
};

}  // namespace

fluid_settings_t* NewSynthSettings(const FluidCalls& fluid, int rate) {
    fluid_settings_t* s = fluid.new_fluid_settings();
    if (s == nullptr) return nullptr;
    fluid.fluid_settings_setnum(s, "synth.sample-rate", rate);
    fluid.fluid_settings_setnum(s, "synth.gain", kSynthGain);
    fluid.fluid_settings_setint(s, "synth.polyphony", kPolyphony);
    return s;
}

std::string SynthSettingsText(int rate) {
    char text[160];
    std::snprintf(text, sizeof text, "rate %d gain %g polyphony %d block %d fluidsynth %s", rate,
                  kSynthGain, kPolyphony, kSynthBlockFrames, FLUIDSYNTH_VERSION);
    return text;
}

bool RenderTune(const std::string& font, const std::vector<char>& midi, int rate, TuneSink& sink,
                const std::atomic<bool>* stop, FontRefusal* noFont, FontPart part) {
    if (Stopped(stop)) return false;
    const FluidCalls* fluid = Fluid();
    if (fluid == nullptr) return false;
    fluid_settings_t* settings = NewSynthSettings(*fluid, rate);
    if (settings == nullptr) return false;
    bool ok = false;
    OneLoaderThread(*fluid);
    if (fluid_synth_t* synth = fluid->new_fluid_synth(settings)) {
        const std::vector<char>* tune = part == FontPart::kTunes ? &midi : nullptr;
        std::string why;
        if (LoadFont(*fluid, settings, synth, font, tune, &why) == FLUID_FAILED) {
            if (noFont != nullptr) *noFont = {true, why};
        } else if (!Stopped(stop)) {
            ok = Render(*fluid, synth, midi, rate, sink, stop);
        }
        fluid->delete_fluid_synth(synth);
    }
    fluid->delete_fluid_settings(settings);
    return ok;
}

std::vector<char> RenderTune(const std::string& font, const std::vector<char>& midi, int rate,
                             const std::atomic<bool>* stop) {
    MemorySink sink;
    if (!RenderTune(font, midi, rate, sink, stop)) return {};
    return std::move(sink.wav);
}

std::string RenderingName(const std::string& font, const std::vector<char>& midi, int rate) {
    struct stat st {};
    if (::stat(font.c_str(), &st) != 0) return "";
    Hash h;
    h.Add(std::string("zorvath tune rendering 1"));
    h.Add(SynthSettingsText(rate));
    h.Add(font);
    const long long identity[] = {
        static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
        static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ino)};
    h.Add(identity, sizeof identity);
    h.Add(midi.data(), midi.size());
    char name[40];
    std::snprintf(name, sizeof name, "tune-%016llx.wav", static_cast<unsigned long long>(h.h));
    return name;
}

bool LooksLikeRendering(const char* b, std::size_t size, std::uint64_t fileSize, int rate) {
    if (size < kWavHeader || fileSize < kWavHeader || fileSize > 0xffffffffull) return false;
    return std::memcmp(b, "RIFF", 4) == 0 && GetLe(b + 4, 4) == fileSize - 8 &&
           std::memcmp(b + 8, "WAVEfmt ", 8) == 0 && GetLe(b + 16, 4) == 16 &&
           GetLe(b + 20, 2) == 1 && GetLe(b + 22, 2) == 2 &&
           GetLe(b + 24, 4) == static_cast<std::uint32_t>(rate) && GetLe(b + 32, 2) == 4 &&
           GetLe(b + 34, 2) == 16 && std::memcmp(b + 36, "data", 4) == 0 &&
           GetLe(b + 40, 4) == fileSize - kWavHeader;
}

}  // namespace zv
