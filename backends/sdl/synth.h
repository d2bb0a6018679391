// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The live MIDI synth: FluidSynth with the soundfont, playing the current tune for the mixer.
// The library and the soundfont are loaded the first time a tune needs them; every play gets a
// fresh MIDI player, so a tune always starts from its first note.
#pragma once
#include <fluidsynth.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zv {

// The MIDI side: the synth, its soundfont, and the player of the current tune. The mixer's
// audio thread renders through Render while the game's thread opens and closes tunes, so
// both go through one lock.
class Midi {
   public:
    // False, with `why` set, when there can be no music: the soundfont is missing, is not a
    // regular file, or is none.
    // Nothing of FluidSynth is loaded yet: tunes rendered ahead never need it.
    bool Start(std::string& why);

    const std::string& Font() const { return font_; }

    ~Midi();

    void Close();

    // The tune for the live synth, which begins to load the library and the soundfont the
    // first time, on a thread of their own (longer than all the rest of start-up); a tune
    // played before they are ready begins as soon as they are.
    bool Open(std::vector<char> bytes);

    bool Failed();

    bool Play();

    // Fills `frames` stereo frames; runs on the audio thread. The tune advances only as the
    // synth is rendered, so a mixer that asks for nothing holds it where it is.
    void Render(std::int16_t* out, std::size_t frames);

   private:
    void Load(const std::string& font);

    // With the lock held and the synth ready.
    bool StartPlayer();

    std::mutex lock_;
    std::thread loader_;
    bool started_ = false;  // the soundfont is there and loading or loaded
    bool pending_ = false;  // a tune waits for the soundfont
    bool failed_ = false;   // the library or the soundfont would not load
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::string font_;
    std::vector<char> opened_;  // the file of the last open; the player copies it
};

}  // namespace zv
