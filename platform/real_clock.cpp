#include "platform/real_clock.h"

#include <algorithm>
#include <thread>

namespace zv {
namespace {

// The margin is the latest of the last wake-ups, plus a little, within these bounds.
constexpr long long kLeastMarginUs = 300;
constexpr long long kMostMarginUs = 2000;
constexpr long long kExtraUs = 150;

}  // namespace

std::uint32_t RealClock::Ticks() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    return static_cast<std::uint32_t>(ms.count()) + offset_;
}

long long RealClock::MarginUs() const {
    const long long latest = *std::max_element(late_.begin(), late_.end());
    return std::clamp(latest + kExtraUs, kLeastMarginUs, kMostMarginUs);
}

void RealClock::Wait(std::uint32_t ms) {
    using std::chrono::microseconds;
    const auto now = Clock::now();
    const long long us = std::chrono::duration_cast<microseconds>(now - start_).count();
    const long long boundary = (us / 1000 + ms) * 1000;
    const long long sleep = boundary - us - MarginUs();
    if (sleep <= 0) return;
    const auto target = now + microseconds(sleep);
    std::this_thread::sleep_until(target);
    late_[next_] = std::chrono::duration_cast<microseconds>(Clock::now() - target).count();
    next_ = (next_ + 1) % late_.size();
}

}  // namespace zv
