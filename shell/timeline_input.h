// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A timeline as the headless backend's input: its keys, its joystick and its pauses.
#pragma once
#include <cstdint>

#include "backends/headless/backend.h"
#include "harness/timeline.h"
#include "platform/backend.h"

namespace zv {

// Connects the timeline to the backend. Both must outlive the run, and so must `keys`, which
// say which physical keys of the timeline are the game's. The timeline's times count from
// the clock reading `clockStart`.
void ConnectTimeline(const Timeline& timeline, HeadlessBackend& hb, std::uint32_t clockStart,
                     const KeyBindings& keys);

}  // namespace zv
