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
}

bool CloseSignalled() {
    return signalled != 0;
}

}  // namespace zv
