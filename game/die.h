// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

namespace zv {
class Man;
// The death sequence: save, game-over screen, death sound, wait for Space or a button,
// and the reset to the title. Returns once the title is back.
void Die(Man& m);
}  // namespace zv
