// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A script of held keys and joystick or gamepad states for a run without a player: one
// change per line, on the game's millisecond clock counted from the start of the run. Keys
// are physical keys; the player's bindings say which of the game's keys each one is.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "harness/timeline_line.h"
#include "harness/timeline_reader.h"
#include "platform/backend.h"
#include "platform/key_names.h"

namespace zv {

// The whole script is checked when it is made; its lines are then read again as the clock
// asks for them, so memory does not grow with it. A run's clock only moves forward, and so
// the questions cost nothing much; one about an earlier time reads again from the top.
// Questions change the read position: one Timeline serves one thread.
class Timeline {
   public:
    using State = TimelineState;

    // Throws std::runtime_error naming the line that cannot be read.
    static Timeline Parse(const std::string& text);
    // Also throws when the file changes during the run, naming it.
    static Timeline Load(const std::string& path);

    // The state `ms` milliseconds after the start of the run, good until the next question.
    const State& At(std::uint32_t ms) const;
    // Whether the game's `key` is held `ms` milliseconds after the start of the run, in play
    // or off it (see KeyBindings::HeldOn).
    bool Held(std::uint32_t ms, Key key, const KeyBindings& bindings, bool playing = true) const;
    // A joystick or gamepad exists only when some line speaks of it; it is there from the
    // start.
    bool HasJoystick() const { return hasJoystick_; }
    bool HasGamepad() const { return hasGamepad_; }
    // What a read of the joystick gives `ms` milliseconds after the start of the run; false
    // while it is unplugged, or when there is none.
    bool JoyAt(std::uint32_t ms, JoyReading& out) const;
    // True when no change comes after `ms` and nothing that starts a game or leaves the
    // game-over screen (Space, a key bound to jump, a joystick button) is held then: a run waiting
    // for one would wait for ever.
    bool WaitsForever(std::uint32_t ms, const KeyBindings& bindings) const;
    // The time of the last change, 0 for a timeline without one.
    std::uint32_t LastChangeMs() const { return lastChangeMs_; }
    // The length of the first pause asked after `after` and by `upTo` (lines "MS pause
    // LENGTH"); empty when none is.
    std::optional<std::uint32_t> PauseAsked(std::uint32_t after, std::uint32_t upTo) const;

   private:
    explicit Timeline(const std::shared_ptr<const TimelineSource>& source);

    // A place in the lines; a copy starts again from the top.
    struct Cursor {
        explicit Cursor(const std::shared_ptr<const TimelineSource>& source)
            : lines(source, TimelineReader::Pass::Again) {}
        Cursor(const Cursor& other) : lines(other.lines) {}
        Cursor& operator=(const Cursor& other);
        Cursor(Cursor&&) = default;
        Cursor& operator=(Cursor&&) = default;
        ~Cursor() = default;
        // The line after those taken, read when first asked for; false at the end.
        bool Peek();
        void Restart();

        TimelineReader lines;
        std::optional<TimelineLine> next;        // read, not yet taken
        State state;                             // every change taken
        std::optional<std::uint32_t> lastTaken;  // the time of the last change or pause taken
    };
    mutable Cursor changes_;
    mutable Cursor pauses_;
    bool hasChanges_ = false;
    std::uint32_t lastChangeMs_ = 0;
    bool hasJoystick_ = false;
    bool hasGamepad_ = false;
};

}  // namespace zv
