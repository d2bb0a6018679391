// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/message_pump.h"

namespace zv {
namespace {

constexpr UINT_PTR kLoopTimer = 1;
// The pump's fiber needs little stack: it only dispatches.
constexpr SIZE_T kPumpStack = 256 * 1024;

}  // namespace

MessagePump::MessagePump() {
    game_ = ConvertThreadToFiber(nullptr);
    if (game_ != nullptr) pump_ = CreateFiber(kPumpStack, &PumpFiber, this);
}

MessagePump::~MessagePump() {
    // A pump left inside a system loop (the run ended during a drag) stays there: the
    // process is ending.
    if (loops_ > 0) return;
    if (pump_ != nullptr) DeleteFiber(pump_);
    if (game_ != nullptr) ConvertFiberToThread();
}

bool MessagePump::Pump() {
    if (InSystemLoop()) return false;
    quit_ = false;
    if (pump_ != nullptr) {
        SwitchToFiber(pump_);
    } else {
        Dispatch();
    }
    return quit_;
}

void CALLBACK MessagePump::PumpFiber(void* self) {
    auto* p = static_cast<MessagePump*>(self);
    for (;;) {
        p->onPump_ = true;
        p->Dispatch();
        p->onPump_ = false;
        SwitchToFiber(p->game_);
    }
}

void MessagePump::Dispatch() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            quit_ = true;
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

bool MessagePump::Handle(HWND window, UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_ENTERSIZEMOVE:
        case WM_ENTERMENULOOP:
            if (loops_++ == 0) SetTimer(window, kLoopTimer, kTickMs, nullptr);
            return false;
        case WM_EXITSIZEMOVE:
        case WM_EXITMENULOOP:
            if (loops_ > 0 && --loops_ == 0) KillTimer(window, kLoopTimer);
            return false;
        case WM_TIMER:
            if (wp != kLoopTimer) return false;
            // The game runs until its next wait, which hands the thread back here.
            if (InSystemLoop() && onPump_) {
                onPump_ = false;
                SwitchToFiber(game_);
                onPump_ = true;
            }
            return true;
        default:
            return false;
    }
}

}  // namespace zv
