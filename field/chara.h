// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
#include "common/frame.h"
#include "common/game_record.h"

namespace zv {
// The runner step: lanes, jump, bob, animation and the road scroll.
void Chara(GameRecord& v, Frame& f);
}  // namespace zv
