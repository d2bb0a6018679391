// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop program's window system, one per build: SDL on Linux, the Windows API on
// Windows. The run (session.cpp) asks only this of it.
#pragma once
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/window_options.h"

namespace zv {

// Whatever the system wants done once before a run (Linux: a tight timer slack).
void PrepareProcess();
// Opens the real window (hidden until ShowWindow). Throws std::runtime_error on failure.
std::unique_ptr<Backend> MakeDesktopBackend(const DesktopOptions& options);
// The window's sound; silent audio, with `whySilent` set, when there is no device.
std::unique_ptr<Audio> MakeDesktopAudio(Backend& backend, std::string& whySilent);
// The player's own gamepad mappings, once the window is up; a fault in their file costs one
// line and no more.
void AddPlayersPadMappings();
// Prints one line for each joystick plugged in (--list-pads), without a window.
void ListPads();

}  // namespace zv
