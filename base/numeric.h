// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Rounding as the game's arithmetic needs it.
#pragma once
#include <cmath>

namespace zv {

// Rounds to the nearest integer, ties to the even one.
inline double RoundHalfEven(double v) {
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return std::round(v);
}

}  // namespace zv
