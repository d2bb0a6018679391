// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// How late the system may wake the calling thread from a sleep.
#pragma once

namespace zv {

// Linux lets a sleep run up to 50 us late by default, to gather wake-ups; a frame's sleep
// would rather wake on time than watch the clock for that long. Applies to the calling
// thread (the game's); false where the system has no such setting.
bool TightenTimerSlack();

}  // namespace zv
