// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's message loop: timers with an interval in milliseconds and the
// close request. Events are delivered one at a time, by the loop itself and by every
// explicit pump.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <optional>

#include "platform/backend.h"

namespace zv {

// Thrown by a pump once the close handler has run: nothing below the pump resumes.
struct ProgramEnd {};

// What a timer's tick does: anything, or only read the input and act on what it finds.
enum class TimerKind { Any, PollsInput };

class Timer {
   public:
    explicit Timer(std::function<void()> onTick, TimerKind kind = TimerKind::Any)
        : onTick_(std::move(onTick)), kind_(kind) {}
    // 0 stops the timer; a positive interval starts it anew from now.
    void SetInterval(std::uint32_t ms, std::uint32_t now) {
        interval_ = ms;
        last_ = now;
        ticked_ = false;
    }
    std::uint32_t Interval() const { return interval_; }

   private:
    friend class EventLoop;
    std::function<void()> onTick_;
    TimerKind kind_;
    std::uint32_t interval_ = 0;
    std::uint32_t last_ = 0;
    bool ticked_ = false;  // since it was last started
};

class EventLoop {
   public:
    explicit EventLoop(Backend& backend) : backend_(backend) {}

    // Timers live as long as the loop.
    Timer& AddTimer(std::function<void()> onTick, std::uint32_t interval,
                    TimerKind kind = TimerKind::Any);
    void SetInterval(Timer& timer, std::uint32_t ms) { timer.SetInterval(ms, backend_.Ticks()); }

    void SetCloseHandler(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    // Delivers what is pending: the close request (which ends the program) and due timers
    // (a repaint is shown at once by the window itself). A timer's event is never delivered while
    // one is already running.
    void Pump();
    // The wait of the loops that pump (the title's timers, the game-over screen): delivers
    // what is pending, then sleeps until the next timer's tick or an event of the window
    // system. Where input is a function of the clock, it looks again `lookMs` after the
    // pump at the latest. A timer that only polls the input, once it has ticked, ticks
    // again where the input can have changed: at its interval where the input is a function
    // of the clock, after an event where it changes only with events.
    void PumpAndSleep(std::uint32_t lookMs);
    // The wait between frames, which pumps nothing: until `due` or the music's restart,
    // whichever comes first.
    void SleepUntilFrame(std::uint32_t due) {
        Backend::WakeUp wake;
        wake.at = due;
        wake.onMusic = true;
        backend_.Sleep(wake);
    }

    // Asks for the program to end at the next pump, as a close of the window does.
    void RequestClose() { closeRequested_ = true; }

    // Runs the message loop until the program ends (by ProgramEnd).
    [[noreturn]] void Run();

   private:
    bool DeliverDueTimer();

    Backend& backend_;
    std::list<Timer> timers_;
    std::function<void()> onClose_;
    bool inTimer_ = false;
    bool closeRequested_ = false;
};

}  // namespace zv
