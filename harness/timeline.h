// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A script of held keys and joystick or gamepad states for a run without a player: one
// change per line, on the game's millisecond clock counted from the start of the run. Keys
// are physical keys; the player's bindings say which of the game's keys each one is.
#pragma once
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/gamepad.h"
#include "platform/key_names.h"

namespace zv {

class Timeline {
   public:
    struct State {
        std::bitset<kScancodeCount> keys;  // down, by scancode
        bool Down(int scancode) const { return keys.test(static_cast<std::size_t>(scancode)); }
        bool joyPlugged = true;
        JoyReading joy{32767, 0};  // a raw joystick
        PadState pad;              // a gamepad, at rest until a line moves it
    };

    // Throws std::runtime_error naming the line that cannot be read.
    static Timeline Parse(const std::string& text);
    static Timeline Load(const std::string& path);

    // The state `ms` milliseconds after the start of the run.
    const State& At(std::uint32_t ms) const;
    // Whether the game's `key` is held `ms` milliseconds after the start of the run.
    bool Held(std::uint32_t ms, Key key, const KeyBindings& bindings) const;
    // A joystick or gamepad exists only when some line speaks of it; it is there from the
    // start.
    bool HasJoystick() const { return hasJoystick_; }
    bool HasGamepad() const { return hasGamepad_; }
    // What a read of the joystick gives `ms` milliseconds after the start of the run; false
    // while it is unplugged, or when there is none.
    bool JoyAt(std::uint32_t ms, JoyReading& out) const;
    // True when no change comes after `ms` and nothing that starts a game or leaves the
    // game-over screen (a key bound to jump, a joystick button) is held then: a run waiting
    // for one would wait for ever.
    bool WaitsForever(std::uint32_t ms, const KeyBindings& bindings) const;
    // The time of the last change, 0 for a timeline without one.
    std::uint32_t LastChangeMs() const { return changes_.empty() ? 0 : changes_.back().ms; }
    // The length of the first pause asked after `after` and by `upTo` (lines "MS pause
    // LENGTH"); empty when none is.
    std::optional<std::uint32_t> PauseAsked(std::uint32_t after, std::uint32_t upTo) const;

   private:
    struct Change {
        std::uint32_t ms;
        State after;
    };
    State start_;
    std::vector<Change> changes_;  // in time order
    struct Pause {
        std::uint32_t ms;
        std::uint32_t length;
    };
    std::vector<Pause> pauses_;  // in time order
    bool hasJoystick_ = false;
    bool hasGamepad_ = false;
};

}  // namespace zv
