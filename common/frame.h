// What a frame of play is handed besides the game record: the surfaces it draws on, the
// sheets it draws from, the occupancy map, the generator and the input reads.
#pragma once
#include <cstdint>

#include "common/rng.h"
#include "common/sheets.h"
#include "input/joystk.h"
#include "platform/backend.h"
#include "platform/surface.h"
#include "platform/window.h"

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
    Window& win;  // shows a copy into the display at once
    Backend& be;  // the keys
    JoyStk& joy;
    Rng& rng;
    FrameInput& seen;

    bool Held(Key key) { return KeyHeld(be, key); }
};

}  // namespace zv
