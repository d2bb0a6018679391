// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's messages, dispatched on a fiber of their own: while the frame is dragged or
// resized, or its menu is open, the system keeps the thread in a loop of its own until the
// player lets go, and the game goes on from inside it at each tick of a timer.
#pragma once
#include <windows.h>

#include <cstdint>

namespace zv {

class MessagePump {
   public:
    // Without fibers the messages are dispatched on the game's own, which then stands
    // still in the system's loops, as any program's would.
    MessagePump();
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    // Dispatches what is queued; true when it held WM_QUIT. Inside a system loop, that loop
    // dispatches them itself, and this does nothing.
    bool Pump();
    bool InSystemLoop() const { return loops_ > 0 && pump_ != nullptr; }
    // The game's wait inside a system loop: until its timer's next tick.
    void AwaitTick() { SwitchToFiber(pump_); }
    // The window procedure's share: a system loop begins or ends, or its timer ticks. True
    // when the message was the pump's own.
    bool Handle(HWND window, UINT msg, WPARAM wp);

    // The timer's spacing: the system allows none finer.
    static constexpr UINT kTickMs = USER_TIMER_MINIMUM;

   private:
    static void CALLBACK PumpFiber(void* self);
    void Dispatch();

    void* game_ = nullptr;  // the thread's own fiber, where the game runs
    void* pump_ = nullptr;  // where the messages are dispatched
    bool onPump_ = false;
    bool quit_ = false;
    int loops_ = 0;  // the system's loops (drag, resize, menu) now running
};

}  // namespace zv
