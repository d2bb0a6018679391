// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
#include "common/game_record.h"
#include "common/rng.h"

namespace zv {
// The spawner: advances the phase counter and, on request, rolls a wave of obstacles.
void LoadMap(GameRecord& v, Rng& rng);
}  // namespace zv
