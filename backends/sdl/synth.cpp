// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/sdl/synth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/fluid_calls.h"
#include "backends/sdl/font_loading.h"
#include "backends/sdl/synth_settings.h"
#include "base/say.h"
#include "base/utf8_path.h"
#include "platform/files.h"

namespace zv {
namespace {

constexpr const char* kSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// ZORVATH_SOUNDFONT lets a player (or a test) name another General MIDI soundfont.
std::string SoundfontPath() {
    const char* chosen = std::getenv("ZORVATH_SOUNDFONT");
    return chosen != nullptr && *chosen != '\0' ? chosen : kSoundfont;
}

// A soundfont is a RIFF file of the form "sfbk".
bool LooksLikeSoundfont(std::FILE* in) {
    char head[12] = {};
    return std::fread(head, 1, sizeof head, in) == sizeof head &&
           std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

}  // namespace

bool Midi::Start(std::string& why) {
    const std::string font = SoundfontPath();
    std::string reason;
    const InFile in = OpenToRead(PathOf(font), reason);
    if (!in) {
        why = reason == "no such file"
                  ? "no music: soundfont " + WithoutControls(font) + " is missing"
                  : "no music: cannot read the soundfont " + WithoutControls(font) + ": " + reason;
        return false;
    }
    if (!LooksLikeSoundfont(in.get())) {
        why = "no music: " + WithoutControls(font) + " is not a soundfont";
        return false;
    }
    started_ = true;
    font_ = font;
    return true;
}

Midi::~Midi() {
    if (loader_.joinable()) loader_.join();
    Close();
    const FluidCalls* fluid = synth_ != nullptr ? Fluid() : nullptr;
    if (fluid == nullptr) return;
    fluid->delete_fluid_synth(synth_);
    fluid->delete_fluid_settings(settings_);
}

void Midi::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    pending_ = false;
    opened_.clear();
    if (synth_ == nullptr) return;
    const FluidCalls& fluid = *Fluid();
    if (player_ != nullptr) {
        fluid.fluid_player_stop(player_);
        fluid.delete_fluid_player(player_);
        player_ = nullptr;
    }
    // Cuts the notes at once, without their release, and forgets the old tune's
    // instruments and controllers.
    fluid.fluid_synth_all_sounds_off(synth_, -1);
    fluid.fluid_synth_system_reset(synth_);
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

void Midi::Render(std::int16_t* out, std::size_t frames) {
    std::lock_guard<std::mutex> hold(lock_);
    if (synth_ == nullptr) {
        std::memset(out, 0, frames * 2 * sizeof *out);
        return;
    }
    Fluid()->fluid_synth_write_s16(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2);
}

void Midi::Load(const std::string& font) {
    const FluidCalls* fluid = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string why;
    // No exception leaves the thread: one that comes (out of memory) silences the music.
    try {
        fluid = Fluid();  // says why when it cannot be had
        settings = fluid != nullptr ? NewSynthSettings(*fluid, kSynthRate) : nullptr;
        synth = settings != nullptr ? fluid->new_fluid_synth(settings) : nullptr;
        if (synth != nullptr) {
            OneLoaderThread(*fluid);
            if (LoadFont(*fluid, settings, synth, font, nullptr, &why) == FLUID_FAILED) {
                fluid->delete_fluid_synth(synth);
                synth = nullptr;
            }
        }
    } catch (const std::bad_alloc&) {
        if (synth != nullptr) fluid->delete_fluid_synth(synth);
        synth = nullptr;
        why = "out of memory";
    } catch (...) {
        if (synth != nullptr) fluid->delete_fluid_synth(synth);
        synth = nullptr;
        why = "a fault";
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (synth == nullptr) {
        if (fluid != nullptr) {
            if (settings != nullptr) fluid->delete_fluid_settings(settings);
            try {
                Say("zorvath: no music: cannot load the soundfont " + font +
                    (why.empty() ? "" : ": " + why));
            } catch (...) {  // nothing is left to say it with
            }
        }
        failed_ = true;
        pending_ = false;
        return;
    }
    settings_ = settings;
    synth_ = synth;
    if (pending_) StartPlayer();
    pending_ = false;
}

bool Midi::StartPlayer() {
    const FluidCalls& fluid = *Fluid();
    if (player_ != nullptr) fluid.delete_fluid_player(player_);
    player_ = fluid.new_fluid_player(synth_);
    if (player_ == nullptr) return false;
    if (fluid.fluid_player_add_mem(player_, opened_.data(), opened_.size()) != FLUID_OK ||
        fluid.fluid_player_play(player_) != FLUID_OK) {
        fluid.delete_fluid_player(player_);
        player_ = nullptr;
        return false;
    }
    return true;
}

}  // namespace zv
