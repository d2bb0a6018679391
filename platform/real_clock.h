// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's millisecond clock, and a sleep that ends as a given millisecond begins:
// through most of the wait the thread sleeps, and only its last fraction watches the clock.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace zv {

class RealClock {
   public:
    explicit RealClock(std::uint32_t start = 0) : start_(Clock::now()), offset_(start) {}
    std::uint32_t Ticks() const;
    // Lets the clock stand still for `d` of the machine's time that has just passed, as if
    // it had not: a pause is taken out of the game's time this way.
    void Skip(std::chrono::steady_clock::duration d) { start_ += d; }

    // Sleeps until the clock reads `due` (modulo 2^32; at once when it has). With `exact` it
    // wakes a margin early and watches the clock for the rest, the margin following how late
    // the system has woken us lately, so a busy or virtual machine still catches the
    // millisecond while a quiet one watches for only a fraction of it. `nap`, when given,
    // does the sleeping of whole milliseconds and returns true when something else woke it;
    // the sleep then ends there and SleepUntil returns true.
    bool SleepUntil(std::uint32_t due, bool exact,
                    const std::function<bool(int ms)>& nap = nullptr);

    long long MarginUs() const;
    // How late the latest sleep woke, in microseconds.
    long long LastLateUs() const { return lastLateUs_; }

   private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::uint32_t offset_;
    // The worst lateness of the recent wake-ups, in microseconds, fading as it ages.
    long long peakUs_ = 0;
    long long lastLateUs_ = 0;
};

}  // namespace zv
