// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "backends/win32/backend.h"

namespace zv {
namespace {

std::atomic<bool> broken{false};

// Called on a thread of its own; the run sees the flag at its next pump.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        broken = true;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void UseParentConsole() {
    // The C library buffers standard error when it is a pipe or a file; a line of ours must
    // be there at once, even if the run is then killed.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) {
        FreeConsole();
        return;
    }
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool ConsoleBreak() {
    return broken;
}

}  // namespace zv
