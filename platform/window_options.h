// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a desktop window is opened with, whichever window system draws it.
#pragma once
#include <cstdint>

#include "platform/backend.h"

namespace zv {

struct DesktopOptions {
    int scale = 0;  // 0: as OpeningScale (raster/placement.h) gives for the usable desktop
    std::uint32_t clockStart = 0;  // what the clock reads at start-up (to run through a wrap)
    bool fullscreen = false;       // start fullscreen on the desktop
    bool integerScaling = true;    // false: fill the window keeping the picture's aspect
    bool pauseOnFocusLoss = true;  // a play that loses the window's focus pauses
    KeyBindings keys{};            // the arrows and Space unless the settings say otherwise
};

}  // namespace zv
