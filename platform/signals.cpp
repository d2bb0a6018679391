// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/signals.h"

#include <csignal>

namespace zv {
namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void OnCloseSignal(int) {
    signalled = 1;
}

}  // namespace

void CloseOnSignals() {
    std::signal(SIGTERM, OnCloseSignal);
    std::signal(SIGINT, OnCloseSignal);
    CloseOnHangUp();
}

void CloseOnHangUp() {
#ifdef SIGHUP
    // Started under nohup, the player asked for the run to outlive its terminal.
    if (std::signal(SIGHUP, OnCloseSignal) == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
#endif
}

bool CloseSignalled() {
    return signalled != 0;
}

void IgnoreBrokenPipes() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace zv
