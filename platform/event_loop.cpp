#include "platform/event_loop.h"

#include <algorithm>

namespace zv {

Timer& EventLoop::AddTimer(std::function<void()> onTick, std::uint32_t interval) {
    timers_.emplace_back(std::move(onTick));
    Timer& t = timers_.back();
    t.SetInterval(interval, backend_.Ticks());
    return t;
}

void EventLoop::Pump() {
    if (backend_.PollClose() || closeRequested_) {
        if (onClose_) onClose_();
        throw ProgramEnd{};
    }
    if (repaint_) repaint_();
    DeliverDueTimer();
}

bool EventLoop::DeliverDueTimer() {
    if (inTimer_) return false;
    const std::uint32_t now = backend_.Ticks();
    for (Timer& t : timers_) {
        if (t.interval_ == 0 || now - t.last_ < t.interval_) continue;
        t.last_ = now;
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

void EventLoop::Run() {
    for (;;) {
        Pump();
        // Sleep until the next timer is due, or a little while when none runs.
        const std::uint32_t now = backend_.Ticks();
        std::uint32_t wait = 10;
        for (const Timer& t : timers_) {
            if (t.interval_ == 0) continue;
            const std::uint32_t since = now - t.last_;
            wait = std::min(wait, since >= t.interval_ ? 0u : t.interval_ - since);
        }
        backend_.Idle(std::max<std::uint32_t>(wait, 1));
    }
}

}  // namespace zv
