// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/timeline.h"

#include <optional>

namespace zv {

Timeline::Cursor& Timeline::Cursor::operator=(const Cursor& other) {
    if (this != &other) *this = Cursor(other);
    return *this;
}

bool Timeline::Cursor::Peek() {
    if (next) return true;
    TimelineLine line;
    if (!lines.Next(line)) return false;
    next = line;
    return true;
}

void Timeline::Cursor::Restart() {
    lines.Rewind();
    next.reset();
    state = State{};
    lastTaken.reset();
}

Timeline::Timeline(const std::shared_ptr<const TimelineSource>& source)
    : changes_(source), pauses_(source) {
    // A bad line anywhere is refused before the run starts; of the lines themselves nothing
    // is kept.
    TimelineReader check(source, TimelineReader::Pass::Check);
    TimelineLine line;
    while (check.Next(line)) {
        if (!line.IsChange()) continue;
        hasChanges_ = true;
        lastChangeMs_ = line.ms;
    }
    hasGamepad_ = check.Checks().gamepad;
    hasJoystick_ = check.Checks().joystick || hasGamepad_;
}

Timeline Timeline::Parse(const std::string& text) {
    return Timeline(TimelineSource::Text(text));
}

Timeline Timeline::Load(const std::string& path) {
    return Timeline(TimelineSource::File(path));
}

bool Timeline::JoyAt(std::uint32_t ms, JoyReading& out) const {
    if (!hasJoystick_) return false;
    const State& s = At(ms);
    if (!s.joyPlugged) return false;
    out = hasGamepad_ ? PadReading(s.pad) : s.joy;
    return true;
}

bool Timeline::Held(std::uint32_t ms, Key key, const KeyBindings& bindings, bool playing) const {
    const State& s = At(ms);
    return bindings.HeldOn(key, playing, [&s](int code) { return s.Down(code); });
}

bool Timeline::WaitsForever(std::uint32_t ms, const KeyBindings& bindings) const {
    if (hasChanges_ && lastChangeMs_ > ms) return false;
    JoyReading r;
    const bool button = JoyAt(ms, r) && r.buttons != 0;
    return !Held(ms, Key::Space, bindings, false) && !button;
}

std::optional<std::uint32_t> Timeline::PauseAsked(std::uint32_t after, std::uint32_t upTo) const {
    Cursor& c = pauses_;
    // Pauses taken are those at or before some earlier `after`; one of them may be asked now.
    if (c.lastTaken && after < *c.lastTaken) c.Restart();
    while (c.Peek()) {
        const TimelineLine& line = *c.next;
        if (line.IsChange()) {
            // Changes say nothing of pauses, but no pause comes before a line after `upTo`.
            if (line.ms > upTo) return std::nullopt;
        } else if (line.ms > after) {
            // Left for the next question, which may ask the same.
            return line.ms <= upTo ? std::optional(line.pauseLength) : std::nullopt;
        } else {
            c.lastTaken = line.ms;
        }
        c.next.reset();
    }
    return std::nullopt;
}

const Timeline::State& Timeline::At(std::uint32_t ms) const {
    Cursor& c = changes_;
    // The last change at or before `ms` holds.
    if (c.lastTaken && ms < *c.lastTaken) c.Restart();
    while (c.Peek() && c.next->ms <= ms) {
        if (c.next->IsChange()) {
            c.next->Apply(c.state);
            c.lastTaken = c.next->ms;
        }
        c.next.reset();
    }
    return c.state;
}

}  // namespace zv
