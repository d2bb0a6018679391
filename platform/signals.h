// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// SIGTERM and SIGINT as a close request, so that a run ended from outside ends as a closed
// window does, at its next pump.
#pragma once

namespace zv {

// Installs the handlers; the desktop backend has its own, which
// its window system turns into a quit event.
void CloseOnSignals();
// Whether one of them has come.
bool CloseSignalled();

}  // namespace zv
