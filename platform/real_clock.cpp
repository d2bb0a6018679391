// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/real_clock.h"

#include <algorithm>
#include <thread>

namespace zv {
namespace {

// A frame is on time anywhere in its due millisecond, so the margin need only bring the
// recent worst wake-up within the first half of it; the watching of the clock that the
// margin costs is kept to that.
constexpr long long kLeastMarginUs = 50;
constexpr long long kMostMarginUs = 2000;
constexpr long long kIntoTheMillisecondUs = 500;
// Each wake-up lets the worst fade by 1/64, so one slow wake-up is forgotten in seconds.
constexpr int kFadeShift = 6;

}  // namespace

std::uint32_t RealClock::Ticks() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    return static_cast<std::uint32_t>(ms.count()) + offset_;
}

long long RealClock::MarginUs() const {
    return std::clamp(peakUs_ - kIntoTheMillisecondUs, kLeastMarginUs, kMostMarginUs);
}

bool RealClock::SleepUntil(std::uint32_t due, bool exact, const std::function<bool(int ms)>& nap) {
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    const auto now = Clock::now();
    const auto since = std::chrono::duration_cast<milliseconds>(now - start_);
    const std::int32_t ahead =
        static_cast<std::int32_t>(due - (static_cast<std::uint32_t>(since.count()) + offset_));
    if (ahead <= 0) return false;
    // The moment the clock starts to read `due`.
    const auto begins = start_ + since + milliseconds(ahead);
    const auto wake = exact ? begins - microseconds(MarginUs()) : begins;
    if (nap) {
        const auto whole = std::chrono::duration_cast<milliseconds>(wake - Clock::now());
        if (whole.count() > 0 && nap(static_cast<int>(whole.count()))) return true;
    }
    if (Clock::now() < wake) {
        std::this_thread::sleep_until(wake);
        lastLateUs_ = std::chrono::duration_cast<microseconds>(Clock::now() - wake).count();
        peakUs_ = std::max(lastLateUs_, peakUs_ - (peakUs_ >> kFadeShift));
    }
    // One comparison per turn.
    while (Clock::now() < begins) {
    }
    return false;
}

}  // namespace zv
