// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a frame of play is handed besides the game record: the surfaces it draws on, the
// sheets it draws from, the occupancy map, the generator and the input reads.
#pragma once
#include <cstdint>

#include "common/rng.h"
#include "common/sheets.h"
#include "input/reads.h"
#include "raster/surface.h"

namespace zv {

// What the runner step read in the frame, for the trace and for tests.
struct FrameInput {
    bool left = false, right = false, space = false;
    std::int16_t joy[3] = {0, 0, 0};
};

struct Frame {
    Surface& display;  // MAS(0)
    Surface& back;     // MAS(1), where the frame is composed
    Surface& road;     // MAS(2)
    Surface& map;      // MAP, the occupancy map
    const Pic& pic;
    InputReads& input;  // the keys and the joystick
    Rng& rng;
    FrameInput& seen;
    // False when nothing will read this frame's pictures (no window, no screenshot of it).
    bool shown = true;
};

}  // namespace zv
