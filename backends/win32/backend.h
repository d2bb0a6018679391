// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows backend: a window of the Windows API drawn with GDI, keys by scan code,
// XInput pads and the raw joystick, the multimedia clock; and the console a run was started
// from, for its lines and its Ctrl+C.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window_options.h"

namespace zv {

// Opens the real window (hidden until ShowWindow). Throws std::runtime_error on failure.
std::unique_ptr<Backend> MakeWin32Backend(const DesktopOptions& options);

// The program's lines go to the pipe or file it was started with, or else to the console it
// was started from, where Ctrl+C or Ctrl+Break ends the run as the close box does. The
// program is a windowed one: started from Explorer, it has no console at all.
void UseParentConsole();
// Whether the console asked the run to end.
bool ConsoleBreak();

// One line for each joystick plugged in: XInput pads first, then the raw ones.
std::vector<std::string> DescribeWin32Joysticks();

}  // namespace zv
