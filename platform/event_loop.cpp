// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/event_loop.h"

namespace zv {
namespace {

constexpr std::uint32_t kTimerSlackMs = 15;

}  // namespace

Timer& EventLoop::AddTimer(std::function<void()> onTick, std::uint32_t interval, TimerKind kind) {
    timers_.emplace_back(std::move(onTick), kind);
    Timer& t = timers_.back();
    t.SetInterval(interval, backend_.Ticks());
    return t;
}

void EventLoop::Pump() {
    if (backend_.PollClose() || closeRequested_) {
        if (onClose_) onClose_();
        throw ProgramEnd{};
    }
    DeliverDueTimer();
}

bool EventLoop::DeliverDueTimer() {
    if (inTimer_) return false;
    const std::uint32_t now = backend_.Ticks();
    for (Timer& t : timers_) {
        if (t.interval_ == 0 || now - t.last_ < t.interval_) continue;
        t.last_ = now;
        t.ticked_ = true;
        inTimer_ = true;
        try {
            t.onTick_();
        } catch (...) {
            inTimer_ = false;
            throw;
        }
        inTimer_ = false;
        return true;  // one event per pump; the next pump delivers the next one
    }
    return false;
}

void EventLoop::PumpAndSleep(std::uint32_t lookMs) {
    Pump();
    const std::uint32_t now = backend_.Ticks();
    Backend::WakeUp wake;
    wake.look = now + lookMs;
    wake.onEvent = true;
    for (const Timer& t : timers_) {
        if (t.interval_ == 0) continue;
        // One still due after the pump comes at the next pump, a millisecond on.
        const std::uint32_t since = now - t.last_;
        const std::uint32_t due = since >= t.interval_ ? now + 1 : t.last_ + t.interval_;
        if (t.kind_ == TimerKind::PollsInput && t.ticked_) {
            wake.look = Backend::Earliest(wake.look, due);
        } else {
            wake.at = Backend::Earliest(wake.at, due);
        }
    }
    // Timers tick no finer than a desktop system's clock interrupt; an event still wakes
    // the loop at once, so a key press is answered without that delay.
    wake.slackMs = kTimerSlackMs;
    backend_.Sleep(wake);
}

void EventLoop::Run() {
    for (;;) {
        // With no timer running, a headless run still looks at its input now and then.
        PumpAndSleep(10);
    }
}

}  // namespace zv
