// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's millisecond clock, and a sleep that ends as a given millisecond begins.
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

    // Sleeps until the clock reads `due` (modulo 2^32; at once when it has): to the moment
    // that millisecond begins, never watching the clock. A frame is on time anywhere in its
    // due millisecond, and a system wakes a sleeper well within one. `nap`, when given,
    // does the sleeping of whole milliseconds and returns true when something else woke it;
    // the sleep then ends there and SleepUntil returns true.
    bool SleepUntil(std::uint32_t due, const std::function<bool(int ms)>& nap = nullptr);

   private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::uint32_t offset_;
};

}  // namespace zv
