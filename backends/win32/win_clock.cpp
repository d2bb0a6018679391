// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "backends/win32/win_clock.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zv {
namespace {

// Short of the due millisecond by less than this, the wait ends on a shorter timer: a
// timer may be late by a fraction of a millisecond, never early.
constexpr LONGLONG kFinalStep = 2500;  // 100 ns units: a quarter of a millisecond

}  // namespace

WinClock::WinClock(std::uint32_t start) {
    // Windows 10 1803 and later have a timer as fine as the hardware; without one the whole
    // system's tick is made 1 ms for as long as the game runs.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    highResolution_ = timer_ != nullptr;
    if (!highResolution_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    // timeGetTime itself counts in the system's tick unless it is made 1 ms.
    timeBeginPeriod(1);
    base_ = timeGetTime() - start;
}

WinClock::~WinClock() {
    timeEndPeriod(1);
    if (timer_ != nullptr) CloseHandle(timer_);
}

bool WinClock::WaitMessage(std::uint32_t ms) {
    return MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
           WAIT_OBJECT_0;
}

void WinClock::SleepQuietly(std::uint32_t due) {
    for (;;) {
        const auto left = static_cast<std::int32_t>(due - Ticks());
        if (left <= 0) return;
        LARGE_INTEGER when;
        when.QuadPart = left > 1 ? -static_cast<LONGLONG>(left - 1) * 10000 : -kFinalStep;
        if (timer_ != nullptr && SetWaitableTimer(timer_, &when, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer_, INFINITE);
        } else {
            ::Sleep(left > 1 ? static_cast<DWORD>(left - 1) : 1);
        }
    }
}

bool WinClock::SleepUntil(std::uint32_t due, const std::function<bool()>& onMessage) {
    for (;;) {
        const auto left = static_cast<std::int32_t>(due - Ticks());
        if (left <= 0) return false;
        // Whole milliseconds to the one before the due one, then quarters: the wait ends
        // inside the due millisecond however the timer's tick lies against the clock's.
        LARGE_INTEGER when;
        when.QuadPart = left > 1 ? -static_cast<LONGLONG>(left - 1) * 10000 : -kFinalStep;
        bool message = false;
        if (timer_ != nullptr && SetWaitableTimer(timer_, &when, 0, nullptr, nullptr, FALSE)) {
            message = MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT,
                                                  MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1;
            if (message) CancelWaitableTimer(timer_);
        } else {
            message = WaitMessage(left > 1 ? static_cast<std::uint32_t>(left - 1) : 1);
        }
        if (message && onMessage && onMessage()) return true;
    }
}

}  // namespace zv
