// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Starting SDL's video where the player can see it.
#pragma once

namespace zv {

// Starts SDL's video subsystem on the desktop that DISPLAY or WAYLAND_DISPLAY names, or on
// the driver SDL_VIDEODRIVER asks for by name. Throws std::runtime_error with one line
// naming the display when none of them can be opened. A close signal (TERM, INT, HUP) while
// it waits on the display ends the process with one line naming the display, exit code 1.
void StartDesktopVideo();

}  // namespace zv
