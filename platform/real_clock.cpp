// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/real_clock.h"

#include <thread>

namespace zv {

std::uint32_t RealClock::Ticks() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    return static_cast<std::uint32_t>(ms.count()) + offset_;
}

bool RealClock::SleepUntil(std::uint32_t due, const std::function<bool(int ms)>& nap) {
    using std::chrono::milliseconds;
    const auto now = Clock::now();
    const auto since = std::chrono::duration_cast<milliseconds>(now - start_);
    const std::int32_t ahead =
        static_cast<std::int32_t>(due - (static_cast<std::uint32_t>(since.count()) + offset_));
    if (ahead <= 0) return false;
    // The moment the clock starts to read `due`.
    const auto begins = start_ + since + milliseconds(ahead);
    if (nap) {
        const auto whole = std::chrono::duration_cast<milliseconds>(begins - Clock::now());
        if (whole.count() > 0 && nap(static_cast<int>(whole.count()))) return true;
    }
    std::this_thread::sleep_until(begins);
    return false;
}

}  // namespace zv
