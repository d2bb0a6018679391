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

class Timer {
   public:
    explicit Timer(std::function<void()> onTick) : onTick_(std::move(onTick)) {}
    // 0 stops the timer; a positive interval starts it anew from now.
    void SetInterval(std::uint32_t ms, std::uint32_t now) {
        interval_ = ms;
        last_ = now;
    }
    std::uint32_t Interval() const { return interval_; }

   private:
    friend class EventLoop;
    std::function<void()> onTick_;
    std::uint32_t interval_ = 0;
    std::uint32_t last_ = 0;
};

class EventLoop {
   public:
    explicit EventLoop(Backend& backend) : backend_(backend) {}

    // Timers live as long as the loop.
    Timer& AddTimer(std::function<void()> onTick, std::uint32_t interval);
    void SetInterval(Timer& timer, std::uint32_t ms) { timer.SetInterval(ms, backend_.Ticks()); }

    void SetCloseHandler(std::function<void()> onClose) { onClose_ = std::move(onClose); }

    // Delivers what is pending: the close request (which ends the program) and due timers
    // (a repaint is shown at once by the window itself). A timer's event is never delivered while
    // one is already running.
    void Pump();
    // The wait of the loops that pump (the title's timers, the game-over screen): delivers
    // what is pending, then sleeps until the next timer's tick or an event of the window
    // system. Where input is a function of the clock, it looks again `lookMs` after the
    // pump at the latest.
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
