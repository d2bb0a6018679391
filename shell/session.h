// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// One run of the program: the options, the backend, the window and its message loop.
#pragma once

namespace zv {
// Returns the program's exit code.
int RunGame(int argc, char** argv);
}  // namespace zv
