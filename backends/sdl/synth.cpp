// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/synth.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/synth_settings.h"
#include "base/say.h"

namespace zv {
namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// ZORVATH_SOUNDFONT lets a player (or a test) name another General MIDI soundfont.
std::string SoundfontPath() {
    const char* chosen = std::getenv("ZORVATH_SOUNDFONT");
    return chosen != nullptr && *chosen != '\0' ? chosen : kSoundfont;
}

// A soundfont is a RIFF file of the form "sfbk".
bool LooksLikeSoundfont(const std::string& path) {
    char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, sizeof head) && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "sfbk", 4) == 0;
}

}  // namespace

bool Midi::Start(int rate, std::string& why) {
    // The game says in one line of its own why music is missing.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
    }
    settings_ = NewSynthSettings(rate);
    if (settings_ == nullptr) return Fail(why, "no music: cannot set up the synthesizer");
    const std::string font = SoundfontPath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(font, error)) {
        return Fail(why, "no music: soundfont " + WithoutControls(font) + " is missing");
    }
    if (!LooksLikeSoundfont(font)) {
        return Fail(why, "no music: " + WithoutControls(font) + " is not a soundfont");
    }
    started_ = true;
    font_ = font;
    return true;
}

Midi::~Midi() {
    if (loader_.joinable()) loader_.join();
    Close();
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void Midi::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    pending_ = false;
    if (player_ != nullptr) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    // Cuts the notes at once, without their release, and forgets the old tune's
    // instruments and controllers.
    if (synth_ != nullptr) {
        fluid_synth_all_sounds_off(synth_, -1);
        fluid_synth_system_reset(synth_);
    }
    opened_.clear();
}

bool Midi::Open(std::vector<char> bytes) {
    if (!started_) return false;
    std::lock_guard<std::mutex> hold(lock_);
    if (failed_) return false;
    if (!loader_.joinable()) loader_ = std::thread([this] { Load(font_); });
    opened_ = std::move(bytes);
    return !opened_.empty();
}

bool Midi::Failed() {
    std::lock_guard<std::mutex> hold(lock_);
    return failed_;
}

bool Midi::Play() {
    std::lock_guard<std::mutex> hold(lock_);
    if (opened_.empty()) return false;
    if (synth_ == nullptr) {
        pending_ = true;  // the loader starts it
        return true;
    }
    return StartPlayer();
}

void Midi::Hold(bool held) {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = held;
}

void Midi::Render(Uint8* stream, int bytes, SDL_AudioFormat format, int channels) {
    std::lock_guard<std::mutex> hold(lock_);
    const int frames = bytes / (SDL_AUDIO_BITSIZE(format) / 8 * channels);
    // Held, without a synth or in a format it cannot write: silence.
    const bool live = !held_ && synth_ != nullptr;
    if (live && format == AUDIO_S16SYS) {
        fluid_synth_write_s16(synth_, frames, stream, 0, 2, stream, 1, 2);
    } else if (live && format == AUDIO_F32SYS) {
        fluid_synth_write_float(synth_, frames, stream, 0, 2, stream, 1, 2);
    } else {
        std::memset(stream, 0, static_cast<size_t>(bytes));
    }
}

void Midi::Load(const std::string& font) {
    // FluidSynth loads the samples with OpenMP tasks, whose worker threads then spin
    // for a while on idle cores. One thread loads this soundfont about as fast, in the
    // background anyway, and leaves nothing spinning.
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) {
        set(1);
    }
    fluid_synth_t* synth = new_fluid_synth(settings_);
    if (synth != nullptr && fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
        delete_fluid_synth(synth);
        synth = nullptr;
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (synth == nullptr) {
        Say("zorvath: no music: cannot load the soundfont " + font);
        failed_ = true;
        pending_ = false;
        return;
    }
    synth_ = synth;
    if (pending_) StartPlayer();
    pending_ = false;
}

bool Midi::StartPlayer() {
    if (player_ != nullptr) delete_fluid_player(player_);
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr) return false;
    if (fluid_player_add_mem(player_, opened_.data(), opened_.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        delete_fluid_player(player_);
        player_ = nullptr;
        return false;
    }
    return true;
}

bool Midi::Fail(std::string& why, const std::string& reason) {
    why = reason;
    return false;
}

}  // namespace zv
