// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The game window: its record of variables, its surfaces, the sheet holder, its two timers
// and the procedures that run on them. The short names (Man, MAS, Star, SAB, ALL, LIFE ...)
// are the design's own: docs/design.md's glossary says what each one is.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/frame.h"
#include "common/game_record.h"
#include "common/language.h"
#include "common/rng.h"
#include "common/sheets.h"
#include "common/window.h"
#include "game/picture_set.h"
#include "input/joystk.h"
#include "input/reads.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/event_loop.h"
#include "raster/surface.h"
#include "records/hiscore.h"
#include "sound/vamo.h"

namespace zv {

constexpr int kFullLife = 353;

// Seen by the trace and by headless runs; every member may be left empty.
struct ManHooks {
    std::function<void()> onLoad;   // after the best distance is read
    std::function<void()> onStart;  // a game is set up, just before the frame loop
    std::function<void()> onFrame;  // at the end of every turn that ran a frame
    std::function<void()> onDeath;  // a death was found, DeathRow set, before Die runs
    std::function<void()> onDie;    // right after the best distance is saved
    std::function<void()> onTitle;  // the reset has run
    std::function<void()> onEnd;    // the close handler
    // Whether something reads the pictures of the frame about to be drawn (a screenshot of
    // it) where the backend shows none.
    std::function<bool()> readsFrame;
};

// Sets `hook` to run `first`, then whatever it ran before, so several watchers can share it.
inline void Chain(std::function<void()>& hook, std::function<void()> first) {
    hook = [first = std::move(first), then = std::move(hook)] {
        first();
        if (then) then();
    };
}

struct ManOptions {
    std::string assetDir;  // pictures and sounds
    // The words of the caption and of the pictures, which come from assetDir/<its code>.
    Language language = Language::Japanese;
    std::string programDir;             // where the best-distance file lives when writable
    std::string dataDir;                // the player's data folder, used otherwise
    bool saveInProgramDir = true;       // false: the program's folder is only read from
    std::optional<std::uint64_t> seed;  // derive every reseed from this instead of the clock
    // The assist beside the design: the level rises half as often (see Gamet). A recording
    // brings its own, as it brings its seed.
    bool assist = false;
};

class Man {
   public:
    // Loads every picture; throws AssetError naming the file that failed.
    Man(Backend& backend, Audio& audio, const ManOptions& options);
    // Built from pictures read already.
    Man(Backend& backend, Audio& audio, const ManOptions& options, PictureSet pictures);
    Man(const Man&) = delete;
    Man& operator=(const Man&) = delete;

    // The window's events.
    void Load();       // the Load event
    void SabTimer();   // the one-shot timer that finishes the title
    void StartPoll();  // the Timer event of ALL
    void Unload();     // the close handler
    void NewGame();    // the reset, called by the death sequence
    void Evt3();       // the music loop check

    // Runs the window's message loop until the program ends (ProgramEnd is thrown).
    [[noreturn]] void Run() { loop.Run(); }
    // Pumps the window's pending messages once.
    void Pump() { loop.Pump(); }
    void Refresh() { win.Refresh(); }

    void SetCaption();
    std::string Caption() const;
    void Reseed();
    bool Held(Key key) { return KeyHeld(be, key); }
    // Whether the game speeds up half as fast as designed (ManOptions::assist).
    bool Assisted() const { return assist_; }
    // Sets the game up as the start poll does, short of the frame loop.
    void SetUpGame();

    Backend& be;
    EventLoop loop;
    Window win;

    GameRecord v;

    Surface Star, MAS[4], MAP, Picture1;
    Bar LIFE;
    Label Image1;
    Pic pic;

    Timer* SAB = nullptr;
    Timer* ALL = nullptr;

    JoyStk joy;
    InputReads input{be, joy};
    Vamo vamo;
    Rng rng;
    BestDistanceFile hiFile;

    FrameInput lastInput;
    // What a frame of play works on; built once over the members above.
    Frame frame;
    ManHooks hooks;
    int gamesStarted = 0;
    int gamesEnded = 0;

   private:
    std::optional<std::uint64_t> seed_;
    Language language_;
    bool assist_;
    std::uint64_t reseeds_ = 0;
};

}  // namespace zv
