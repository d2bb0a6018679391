#include "platform/real_clock.h"

#include <thread>

namespace zv {
namespace {

// How long before the millisecond the sleep ends; the caller polls the clock from there.
// Enough to absorb the scheduler's lateness on a busy machine, small enough to cost little.
constexpr long long kSpinUs = 700;

}  // namespace

std::uint32_t RealClock::Ticks() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    return static_cast<std::uint32_t>(ms.count()) + offset_;
}

void RealClock::Wait(std::uint32_t ms) const {
    using std::chrono::microseconds;
    const long long us =
        std::chrono::duration_cast<microseconds>(Clock::now() - start_).count();
    const long long boundary = (us / 1000 + ms) * 1000;
    const long long sleep = boundary - us - kSpinUs;
    if (sleep > 0) std::this_thread::sleep_for(microseconds(sleep));
}

}  // namespace zv
