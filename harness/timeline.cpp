// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/timeline.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "base/parse_number.h"
#include "base/printable.h"
#include "base/whole_file.h"

namespace zv {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <typename T>
bool ReadNumber(std::string_view text, T& out) {
    const std::optional<T> n = ParseNumber<T>(text);
    if (n) out = *n;
    return n.has_value();
}

}  // namespace

Timeline Timeline::Parse(const std::string& text) {
    Timeline t;
    State state;
    std::uint32_t lastMs = 0;
    bool rawJoystick = false;
    std::istringstream in(text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        std::string_view line = raw;
        line = line.substr(0, line.find('#'));
        const auto w = Words(line);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("input timeline line " + std::to_string(lineNo) + ": " + why +
                                     ": '" + Printable(raw) + "'");
        };
        std::uint32_t ms = 0;
        if (!ReadNumber(w[0], ms)) fail("the line must start with a time in milliseconds");
        if (ms < lastMs) fail("times must not go backwards");
        if (w.size() < 2) fail("a key, 'joy', 'pad' or 'pause' must follow the time");
        if (w[1] == "pause") {
            std::uint32_t length = 0;
            if (w.size() != 3 || !ReadNumber(w[2], length) || length == 0) {
                fail("expected 'pause' and its length in milliseconds");
            }
            lastMs = ms;
            t.pauses_.push_back({ms, length});
            continue;
        }
        if ((w[1] == "joy" && t.hasGamepad_) || (w[1] == "pad" && rawJoystick)) {
            fail("a timeline scripts a joystick or a gamepad, not both");
        }
        if (w[1] == "joy") {
            t.hasJoystick_ = rawJoystick = true;
            if (w.size() == 3 && w[2] == "unplug") {
                state.joyPlugged = false;
            } else if (w.size() == 4) {
                JoyReading r;
                if (!ReadNumber(w[2], r.x) || r.x > 65535) fail("joystick x must be 0 to 65535");
                // The game keeps the count in 16 bits: a larger one would read as another.
                if (!ReadNumber(w[3], r.buttons) || r.buttons > 32767) {
                    fail("joystick buttons must be 0 to 32767");
                }
                state.joyPlugged = true;
                state.joy = r;
            } else {
                fail("expected 'joy X BUTTONS' or 'joy unplug'");
            }
        } else if (w[1] == "pad") {
            t.hasJoystick_ = t.hasGamepad_ = true;
            const bool unplug = w.size() == 3 && w[2] == "unplug";
            const bool plug = w.size() == 3 && w[2] == "plug";
            const bool stick = w.size() == 4 && w[2] == "leftx";
            const auto button = w.size() == 4 ? PadButtonNamed(w[2]) : std::nullopt;
            if (!unplug && !plug && !stick && !button) {
                if (w.size() == 4) fail("unknown gamepad button '" + Printable(w[2], 20) + "'");
                fail(
                    "expected 'pad BUTTON down', 'pad BUTTON up', 'pad leftx X', 'pad plug' "
                    "or 'pad unplug'");
            }
            if (button && w[3] != "down" && w[3] != "up") {
                fail("expected 'down' or 'up' after the button");
            }
            std::int16_t x = 0;
            if (stick && !ReadNumber(w[3], x)) fail("the stick's x must be -32768 to 32767");
            if (unplug) {
                state.joyPlugged = false;
            } else if (!state.joyPlugged) {
                // A pad plugged back in starts at rest, whatever was held when it went.
                state.joyPlugged = true;
                state.pad = PadState{};
            }
            if (stick) state.pad.leftX = x;
            if (button) state.pad.Set(*button, w[3] == "down");
        } else {
            // "left", "right" and "space" are those keys; "key NAME down" names any other by
            // the name SDL gives it, spaces and all ("key Left Shift down").
            std::optional<int> code;
            std::string_view name = w[1];
            if (w[1] == "key") {
                if (w.size() < 4) fail("expected 'key NAME down' or 'key NAME up'");
                const auto from = w[2].data() - line.data();
                name = line.substr(static_cast<size_t>(from),
                                   static_cast<size_t>(w.back().data() - w[2].data()));
                name = name.substr(0, name.find_last_not_of(" \t\r") + 1);
                code = ScancodeFromName(name);
            } else if (w[1] == "left" || w[1] == "right" || w[1] == "space") {
                code = ScancodeFromName(w[1]);
            }
            if (!code) fail("unknown key '" + Printable(name, 20) + "'");
            if ((w[1] != "key" && w.size() != 3) || (w.back() != "down" && w.back() != "up")) {
                fail("expected 'down' or 'up' after the key");
            }
            state.keys.set(static_cast<size_t>(*code), w.back() == "down");
        }
        lastMs = ms;
        t.changes_.push_back({ms, state});
    }
    return t;
}

Timeline Timeline::Load(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = ReadWholeFile(path, &why);
    if (!text) throw std::runtime_error("cannot read the input timeline " + path + ": " + why);
    return Parse(*text);
}

bool Timeline::JoyAt(std::uint32_t ms, JoyReading& out) const {
    if (!hasJoystick_) return false;
    const State& s = At(ms);
    if (!s.joyPlugged) return false;
    out = hasGamepad_ ? PadReading(s.pad) : s.joy;
    return true;
}

bool Timeline::Held(std::uint32_t ms, Key key, const KeyBindings& bindings) const {
    const State& s = At(ms);
    return bindings.Held(key, [&s](int code) { return s.Down(code); });
}

bool Timeline::WaitsForever(std::uint32_t ms, const KeyBindings& bindings) const {
    if (!changes_.empty() && changes_.back().ms > ms) return false;
    JoyReading r;
    const bool button = JoyAt(ms, r) && r.buttons != 0;
    return !Held(ms, Key::Space, bindings) && !button;
}

std::optional<std::uint32_t> Timeline::PauseAsked(std::uint32_t after, std::uint32_t upTo) const {
    const auto first = std::upper_bound(pauses_.begin(), pauses_.end(), after,
                                        [](std::uint32_t t, const Pause& p) { return t < p.ms; });
    if (first == pauses_.end() || first->ms > upTo) return std::nullopt;
    return first->length;
}

const Timeline::State& Timeline::At(std::uint32_t ms) const {
    // The last change at or before `ms` holds.
    const auto after = std::upper_bound(changes_.begin(), changes_.end(), ms,
                                        [](std::uint32_t t, const Change& c) { return t < c.ms; });
    return after == changes_.begin() ? start_ : std::prev(after)->after;
}

}  // namespace zv
