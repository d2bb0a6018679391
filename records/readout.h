// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
#include "common/game_record.h"
#include "common/sheets.h"
#include "raster/surface.h"

namespace zv {
// The running distance readout, drawn into the back buffer.
void SCORE(GameRecord& v, Surface& back, const Pic& pic);
// The final distance, drawn onto the game-over screen.
void DieSC(GameRecord& v, Surface& over, const Pic& pic);
}  // namespace zv
