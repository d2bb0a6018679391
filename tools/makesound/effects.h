// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once
// The two effects, synthesised as signals in [-1, 1] at the given sample rate.

#include <vector>

namespace makesound {

std::vector<double> deathCry(int rate);  // "ite": a pained cry falling over one second
std::vector<double> healBite(int rate);  // "paku": two quick rising blips, 0.15 s

}  // namespace makesound
