// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the window shows while the game is paused: the frame dimmed, the sign in its middle.
#pragma once
#include "raster/picture.h"

namespace zv {

// Every colour of `frame` at half its strength, with `sign` laid over its centre (rounded
// up and left). A sign larger than the frame is cut to it.
Picture PausedPicture(const Picture& frame, const Picture& sign);

}  // namespace zv
