// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
// The two tunes of the game, each ending exactly at the loop length the game plays it with.

#include "smf.h"

namespace makesound {

constexpr std::uint32_t kOpeningMillis = 45748;
constexpr std::uint32_t kVamoMillis = 38621;

Bytes openingTune();  // title music: calm, D minor, plays once
Bytes vamoTune();     // play music: a chase in A minor that loops on its last bar line

}  // namespace makesound
