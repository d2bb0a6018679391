// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop on Linux: the SDL window and sound.
#include <cstdio>
#include <filesystem>

#include "backends/posix/timer_slack.h"
#include "backends/sdl/audio.h"
#include "backends/sdl/backend.h"
#include "backends/sdl/environment.h"
#include "base/say.h"
#include "platform/paths.h"
#include "shell/desktop.h"

namespace zv {

void PrepareProcess() {
    TightenTimerSlack();
    // Here, before any thread of ours starts, as it changes the environment.
    PrepareSdlEnvironment();
}

std::unique_ptr<Backend> MakeDesktopBackend(const DesktopOptions& options) {
    return MakeSdlBackend(options);
}

std::unique_ptr<Audio> MakeDesktopAudio(Backend& backend, std::string& whySilent) {
    return MakeSdlAudio(backend, whySilent);
}

void AddPlayersPadMappings() {
    const std::string config = ConfigDir();
    if (config.empty()) return;
    const std::string why =
        AddPadMappings((std::filesystem::path(config) / "gamecontrollerdb.txt").string());
    if (!why.empty()) Say("zorvath: " + why);
}

void ListPads() {
    const PadLayer layer;
    AddPlayersPadMappings();
    const auto pads = DescribeJoysticks();
    if (pads.empty()) std::puts("no joystick found");
    // A device names itself, in whatever bytes it likes.
    for (const auto& line : pads) std::puts(WithoutControls(line).c_str());
}

}  // namespace zv
