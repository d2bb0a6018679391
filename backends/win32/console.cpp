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

// A pipe or a file the program was started with (a script's redirection) is kept as it is.
bool LeadsSomewhere(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Once attached: a character device that is no console (NUL) is kept too; a console handle
// the window was handed is reopened on the console it now shares.
bool IsOtherDevice(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR &&
           GetConsoleMode(h, &mode) == 0;
}

}  // namespace

void UseParentConsole() {
    const bool outKept = LeadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errKept = LeadsSomewhere(STD_ERROR_HANDLE);
    // The program is a windowed one, so the system gives it no console of its own and
    // Explorer shows none; started from a console, it borrows that one for its lines and
    // its Ctrl+C.
    // Denied when the program has a console already (one its parent made for it).
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
        if (!outKept && !IsOtherDevice(STD_OUTPUT_HANDLE)) {
            (void)std::freopen("CONOUT$", "w", stdout);
        }
        if (!errKept && !IsOtherDevice(STD_ERROR_HANDLE)) {
            (void)std::freopen("CONOUT$", "w", stderr);
        }
        SetConsoleOutputCP(CP_UTF8);
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    }
    // The C library buffers standard error when it is a pipe or a file; a line of ours must
    // be there at once, even if the run is then killed.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool ConsoleBreak() {
    return broken;
}

}  // namespace zv
