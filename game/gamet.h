// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

namespace zv {
class Man;
// The paced frame loop of a game; returns at the first due turn after the game is over.
void Gamet(Man& m);
}  // namespace zv
