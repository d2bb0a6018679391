// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop's backend: an SDL2 window, its keyboard, joysticks and gamepads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window_options.h"

namespace zv {

// The SDL window opens as any desktop window does.
using SdlOptions = DesktopOptions;

// Opens the real window (hidden until ShowWindow). Throws std::runtime_error on failure.
std::unique_ptr<Backend> MakeSdlBackend(const SdlOptions& options);

// Adds the gamepad mappings of a gamecontrollerdb.txt file to those SDL knows by itself (its
// built-in ones, and SDL_GAMECONTROLLERCONFIG, which wins over the file). Call it once the
// SDL backend or a PadLayer is up and before the first joystick read. Returns "" when the
// file is missing or every line of it was taken, else one line naming the file and what is
// wrong with it.
std::string AddPadMappings(const std::string& path);

// SDL's joysticks and gamepad mappings alone, without video, for as long as it lives: what
// listing the pads needs, with or without a display. Throws std::runtime_error when SDL can
// look for no joystick at all.
class PadLayer {
   public:
    PadLayer();
    ~PadLayer();
    PadLayer(const PadLayer&) = delete;
    PadLayer& operator=(const PadLayer&) = delete;

   private:
    std::uint32_t started_ = 0;  // the subsystem it started, to stop it again
};

// One line for each joystick plugged in: its number, the GUID and name with which a mapping
// line for it starts, and whether a mapping is known for it.
std::vector<std::string> DescribeJoysticks();

}  // namespace zv
