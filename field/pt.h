// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
#include "common/frame.h"
#include "common/game_record.h"
#include "field/occupancy.h"

namespace zv {
// One frame: spawn, runner step, composition in the back buffer, the copy to the display,
// and the collision tests, whose finding it returns for the frame loop to act on.
Collision PT(GameRecord& v, Frame& f);
}  // namespace zv
