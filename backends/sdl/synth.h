// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The live MIDI synth: FluidSynth with the soundfont, playing the current tune into the mixer's
// buffer. The soundfont is loaded once; every play gets a fresh MIDI player, so a tune always
// starts from its first note (SDL_mixer's own MIDI music resumes instead of restarting, and
// cannot rewind).
#pragma once
#include <SDL.h>
#include <fluidsynth.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zv {

// The MIDI side: the synth, its soundfont, and the player of the current tune. The mixer's
// audio thread renders through Render while the game's thread opens and closes tunes, so
// both go through one lock. (SDL_LockAudio would not do: it guards only the legacy device,
// and SDL_mixer opens its own.)
class Midi {
   public:
    // False, with `why` set, when there can be no music. The soundfont takes longer to load
    // than all the rest of start-up, so it loads on a thread of its own while the window
    // comes up; a tune started before it is ready begins as soon as it is.
    bool Start(int rate, std::string& why);

    const std::string& Font() const { return font_; }

    ~Midi();

    void Close();

    // The tune for the live synth, which begins to load the soundfont the first time:
    // tunes rendered ahead never need it.
    bool Open(std::vector<char> bytes);

    bool Failed();

    bool Play();

    // The tune advances only as the synth is rendered, so rendering nothing holds it where
    // it is. (Mix_PauseMusic would not: it stops the mixer's own music, never a hook.)
    void Hold(bool held);

    // Fills the mixer's buffer; runs on the audio thread.
    void Render(Uint8* stream, int bytes, SDL_AudioFormat format, int channels);

   private:
    void Load(const std::string& font);

    // With the lock held and the synth ready.
    bool StartPlayer();

    bool Fail(std::string& why, const std::string& reason);

    std::mutex lock_;
    std::thread loader_;
    bool started_ = false;  // the soundfont is there and loading or loaded
    bool pending_ = false;  // a tune waits for the soundfont
    bool failed_ = false;   // the soundfont would not load
    bool held_ = false;     // paused: the tune stands still
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::string font_;
    std::vector<char> opened_;  // the file of the last open; the player copies it
};

}  // namespace zv
