// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The desktop on Windows: the Windows API's window and sound.
#include <cstdio>

#include "backends/win32/audio.h"
#include "backends/win32/backend.h"
#include "base/say.h"
#include "shell/desktop.h"

namespace zv {

void PrepareProcess() {
    UseParentConsole();
}

std::unique_ptr<Backend> MakeDesktopBackend(const DesktopOptions& options) {
    return MakeWin32Backend(options);
}

std::unique_ptr<Audio> MakeDesktopAudio(Backend& backend, std::string& whySilent) {
    return MakeWin32Audio(backend, whySilent);
}

// Windows has no SDL to read gamecontrollerdb.txt: pads are read through XInput and other
// joysticks raw, so the file is left unread.
void AddPlayersPadMappings() {}

void ListPads() {
    const auto pads = DescribeWin32Joysticks();
    if (pads.empty()) std::puts("no joystick found");
    for (const auto& line : pads) std::puts(WithoutControls(line).c_str());
}

}  // namespace zv
