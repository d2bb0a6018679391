// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the process's environment must say before SDL starts its video.
#pragma once

namespace zv {

// Spares SDL's start two costs the game has no use for: a D-Bus session bus launched where
// none runs, and, under X, the parse of the locale's compose table. It changes the
// environment, so call it before any other thread runs; a second call changes nothing.
void PrepareSdlEnvironment();

}  // namespace zv
