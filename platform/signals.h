// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// SIGTERM, SIGINT and SIGHUP as a close request, so that a run ended from outside, or by its
// terminal closing, ends as a closed window does, at its next pump; and SIGPIPE ignored.
#pragma once

namespace zv {

// Installs the handlers of all three.
void CloseOnSignals();
// Installs the handler of SIGHUP alone: the desktop backend's window system turns TERM and
// INT into a quit event of its own, but not HUP. A HUP ignored at start (nohup) stays so.
void CloseOnHangUp();
// Whether one of them has come.
bool CloseSignalled();
// A write to a pipe nobody reads fails instead of ending the program.
void IgnoreBrokenPipes();

}  // namespace zv
