// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "shell/timeline_input.h"

namespace zv {

void ConnectTimeline(const Timeline& timeline, HeadlessBackend& hb, std::uint32_t clockStart,
                     const KeyBindings& keys) {
    hb.pauseSource = [&timeline, clockStart](std::uint32_t since, std::uint32_t now) {
        return timeline.PauseAsked(since - clockStart, now - clockStart);
    };
    hb.keySource = [&timeline, &keys, &hb, clockStart](Key key, std::uint32_t now) {
        return timeline.Held(now - clockStart, key, keys, hb.Playing());
    };
    if (timeline.HasJoystick()) {
        hb.joyCount = 1;
        hb.joySource = [&timeline, clockStart](int id, JoyReading& out, std::uint32_t now) {
            return id == 0 && timeline.JoyAt(now - clockStart, out);
        };
    }
}

}  // namespace zv
