// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the game needs from the machine: a clock, waiting, keys, a joystick and a window to
// show finished pictures in. Each backend under backends/ fulfils it: a desktop window,
// the browser for the page, and a headless one for tests and runs without a screen.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster/picture.h"

namespace zv {

enum class Key { Left, Right, Space };

// Which physical keys, by scancode (the USB HID usage number of the key), stand for each of the
// game's keys. A key counts as held while any of its scancodes is down.
struct KeyBindings {
    KeyBindings();                          // the arrows and Space
    std::array<std::vector<int>, 3> codes;  // by Key

    std::vector<int>& For(Key key) { return codes[static_cast<std::size_t>(key)]; }
    const std::vector<int>& For(Key key) const { return codes[static_cast<std::size_t>(key)]; }
    // `down(scancode)` tells whether one physical key is down.
    template <typename Down>
    bool Held(Key key, Down&& down) const {
        for (int code : For(key)) {
            if (down(code)) return true;
        }
        return false;
    }
    bool operator==(const KeyBindings&) const = default;
    // Whether the game's `key` is held. Off play (the title and the game-over screen, which
    // say PRESS SPACE KEY) Space starts and leaves as well, whatever key is bound to jump.
    template <typename Down>
    bool HeldOn(Key key, bool playing, Down&& down) const {
        if (Held(key, down)) return true;
        static const KeyBindings defaults;
        return !playing && key == Key::Space && defaults.Held(Key::Space, down);
    }
};

// One reading of the joystick: the X axis on 0..65535 (centre near 32767) and the number
// of buttons held. A gamepad gives its d-pad or left stick and its jump buttons this way.
struct JoyReading {
    std::uint32_t x = 0;
    std::uint32_t buttons = 0;
};

class Backend {
   public:
    virtual ~Backend() = default;

    // What ends a sleep. Clock readings compare modulo 2^32, so a sleep keeps time across
    // the wrap.
    struct WakeUp {
        std::optional<std::uint32_t> at;  // the clock reading the caller must be woken at
        // Where the input is a function of the clock (a headless run), the reading at which
        // to look at it again; a backend whose input changes only with events ignores it.
        std::optional<std::uint32_t> look;
        bool onEvent = false;  // an event of the window system ends it
        bool onMusic = false;  // so does the music's restart falling due
        // How much after `at` the caller does not mind waking, where that saves wake-ups
        // (a timer's tick); a headless run still wakes at `at` exactly.
        std::uint32_t slackMs = 0;
    };
    static std::optional<std::uint32_t> Earliest(std::optional<std::uint32_t> a,
                                                 std::optional<std::uint32_t> b) {
        if (!a) return b;
        if (!b) return a;
        return static_cast<std::int32_t>(*a - *b) <= 0 ? a : b;
    }

    // The 32-bit millisecond clock; it wraps after 2^32 ms.
    virtual std::uint32_t Ticks() = 0;
    // The one sleep of the game: until the earliest of what `wake` names. Returns at once
    // when that has come already; the caller looks at the clock and its input again.
    void Sleep(WakeUp wake) {
        if (wake.onMusic && musicDue_) wake.at = Earliest(wake.at, *musicDue_);
        wake.onMusic = false;
        SleepFor(wake);
    }
    // The clock reading at which the music is due to restart; empty when it never is.
    void SetMusicDue(std::optional<std::uint32_t> at) { musicDue_ = at; }
    // A number to seed the random generator with when it is reseeded from the clock.
    virtual std::uint64_t ClockSeed() = 0;

    // The key's state at the moment of the call: the top bit is set while it is down.
    virtual std::int16_t AsyncKeyState(Key key) = 0;

    virtual int JoyCount() = 0;
    // Reads joystick `id`; false when the read fails.
    virtual bool JoyRead(int id, JoyReading& out) = 0;

    // Handles the window system's pending events; true once the user asked to close.
    virtual bool PollClose() = 0;
    // True where a sleep moves the clock at once to the time it waits for (a headless run):
    // there a wait costs nothing, however long.
    virtual bool VirtualClock() { return false; }
    // Whether Present wants pictures at all; a headless run without screenshots does not.
    virtual bool NeedsFrames() { return true; }
    // Shows a finished 409 x 253 picture of the window. A backend that keeps the picture
    // may take its pixels and leave the ones it kept before in their place (no copy), so
    // the caller draws every pixel of the next picture anew.
    virtual void Present(Picture& frame) = 0;
    virtual void SetCaption(const std::string& utf8) = 0;
    virtual void SetIcon(const Picture& icon) = 0;
    // Makes the window visible (it stays hidden while the game loads).
    virtual void ShowWindow() = 0;

    // What the window's mute key (M) does; the run connects it to the sound. A backend
    // without a keyboard never calls it.
    void OnMuteKey(std::function<void()> toggle) { muteKey_ = std::move(toggle); }

    // Pausing happens beneath the game: while play is on, the player may pause (a key, the
    // window losing the focus), and the frame loop's HoldIfPaused then keeps it until the
    // player resumes. The game's clock does not move meanwhile, so the game never sees it.
    // A backend that only passes the game on to another forwards all four.
    virtual void SetPlaying(bool on) { playing_ = on; }
    virtual void HoldIfPaused() = 0;
    // Told true as a pause begins and false as it ends (the sound follows it).
    virtual void OnPause(std::function<void(bool paused)> listener) {
        pauseListener_ = std::move(listener);
    }
    // The sign shown over the dimmed frame while paused.
    virtual void SetPauseSign(const Picture& sign) { pauseSign_ = sign; }

    // Whether a game is being played (and may be paused).
    bool Playing() const { return playing_; }

   protected:
    const Picture& PauseSign() const { return pauseSign_; }
    void TellPause(bool paused) {
        if (pauseListener_) pauseListener_(paused);
    }
    // Sleep with the music's restart already folded into `at`.
    virtual void SleepFor(const WakeUp& wake) = 0;
    void MuteKeyPressed() {
        if (muteKey_) muteKey_();
    }

   private:
    bool playing_ = false;
    std::function<void(bool paused)> pauseListener_;
    Picture pauseSign_;
    std::optional<std::uint32_t> musicDue_;
    std::function<void()> muteKey_;
};

}  // namespace zv
