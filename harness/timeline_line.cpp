// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/timeline_line.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/parse_number.h"
#include "base/printable.h"

namespace zv {
namespace {

void Words(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
}

template <typename T>
bool ReadNumber(std::string_view text, T& out) {
    const std::optional<T> n = ParseNumber<T>(text);
    if (n) out = *n;
    return n.has_value();
}

// The backend looks a name up among hundreds; these three come on most lines.
std::optional<int> ShortKey(std::string_view word) {
    static const std::optional<int> left = ScancodeFromName("left");
    static const std::optional<int> right = ScancodeFromName("right");
    static const std::optional<int> space = ScancodeFromName("space");
    if (word == "left") return left;
    if (word == "right") return right;
    if (word == "space") return space;
    return std::nullopt;
}

}  // namespace

void TimelineLine::Apply(TimelineState& state) const {
    switch (kind) {
        case Kind::Pause:
            break;
        case Kind::Key:
            state.keys.set(static_cast<size_t>(scancode), down);
            break;
        case Kind::Joy:
            state.joyPlugged = true;
            state.joy = joy;
            break;
        case Kind::JoyUnplug:
        case Kind::PadUnplug:
            state.joyPlugged = false;
            break;
        case Kind::Pad:
            if (!state.joyPlugged) {
                // A pad plugged back in starts at rest, whatever was held when it went.
                state.joyPlugged = true;
                state.pad = PadState{};
            }
            if (stickX) state.pad.leftX = *stickX;
            if (button) state.pad.Set(*button, down);
            break;
    }
}

bool ReadTimelineLine(std::string_view raw, TimelineChecks& checks, TimelineLine& out,
                      std::vector<std::string_view>& w) {
    const std::string_view line = raw.substr(0, raw.find('#'));
    Words(line, w);
    if (w.empty()) return false;
    auto fail = [&](const std::string& why) {
        throw TimelineLineFault(why + ": '" + Printable(raw) + "'");
    };
    out = TimelineLine{};
    std::uint32_t& ms = out.ms;
    if (!ReadNumber(w[0], ms)) fail("the line must start with a time in milliseconds");
    if (ms < checks.lastMs) fail("times must not go backwards");
    if (w.size() < 2) fail("a key, 'joy', 'pad' or 'pause' must follow the time");
    if (w[1] == "pause") {
        if (w.size() != 3 || !ReadNumber(w[2], out.pauseLength) || out.pauseLength == 0) {
            fail("expected 'pause' and its length in milliseconds");
        }
        out.kind = TimelineLine::Kind::Pause;
        checks.lastMs = ms;
        return true;
    }
    if ((w[1] == "joy" && checks.gamepad) || (w[1] == "pad" && checks.joystick)) {
        fail("a timeline scripts a joystick or a gamepad, not both");
    }
    if (w[1] == "joy") {
        checks.joystick = true;
        if (w.size() == 3 && w[2] == "unplug") {
            out.kind = TimelineLine::Kind::JoyUnplug;
        } else if (w.size() == 4) {
            JoyReading& r = out.joy;
            if (!ReadNumber(w[2], r.x) || r.x > 65535) fail("joystick x must be 0 to 65535");
            // The game keeps the count in 16 bits: a larger one would read as another.
            if (!ReadNumber(w[3], r.buttons) || r.buttons > 32767) {
                fail("joystick buttons must be 0 to 32767");
            }
            out.kind = TimelineLine::Kind::Joy;
        } else {
            fail("expected 'joy X BUTTONS' or 'joy unplug'");
        }
    } else if (w[1] == "pad") {
        checks.gamepad = true;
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
        out.kind = unplug ? TimelineLine::Kind::PadUnplug : TimelineLine::Kind::Pad;
        if (stick) out.stickX = x;
        if (button) {
            out.button = button;
            out.down = w[3] == "down";
        }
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
        } else {
            code = ShortKey(w[1]);
        }
        if (!code) fail("unknown key '" + Printable(name, 20) + "'");
        if ((w[1] != "key" && w.size() != 3) || (w.back() != "down" && w.back() != "up")) {
            fail("expected 'down' or 'up' after the key");
        }
        out.kind = TimelineLine::Kind::Key;
        out.scancode = *code;
        out.down = w.back() == "down";
    }
    checks.lastMs = ms;
    return true;
}

}  // namespace zv
